#!/usr/bin/env python3
"""What the server keeps when it dies, stops or runs out of disk while tills store notes, with its limits
as installed. Each till stores notes the way the sale store does: one batch in one request (BEGIN
IMMEDIATE, the note's token, the folio counter, the header with the folio taken inside the transaction,
20 lines, the stock, COMMIT only when every step succeeded), and an answer that never came is settled by
looking the token up and storing the note again with the same token only when it is not there.

  scripts/durabilidad.py SERVER_BINARY [--mode kill|cut|move|stop|full|all] [--rounds N] [--tills 8]
                         [--stop-seconds 20] [--synchronous full|normal] [--port 18190]

kill: the server is killed with SIGKILL every round, at a random moment, and started again.
cut:  the tills store for a few seconds beside a report's snapshot held for 3 s (the log grows, with
      --max-wal 64 MiB), then stop; once the idle server has emptied the log and begun to cut its file
      back, it is killed with SIGKILL and started again: round N after its (N mod 8 + 1)-th step of
      2 MiB (the file that much shorter than it was, not yet empty). Each round says where the file
      stood.
move: the same, with --max-wal 4 MiB and the report asking something every 200 ms, so the server moves
      its snapshot to a view of its own and empties the log while the tills store. Every other round the
      server is killed (SIGKILL) the moment that happens, the tills still storing; the others at the cut.
stop: the server is stopped with SIGSTOP for --stop-seconds every round, then continued.
full: the database lives on a small tmpfs (needs root to mount it); a filler file takes the rest of the
      space, so the disk fills up while the tills store; then the filler goes and they go on.
Afterwards the file is opened directly and checked: every acknowledged note is there, every note is whole
(header, 20 lines, its token), no folio twice, the counter and the stock exact, integrity_check "ok".
Only for loopback and a port of your own."""
import argparse, base64, http.client, json, os, random, signal, sqlite3, subprocess, sys, tempfile, \
    threading, time, uuid

p = argparse.ArgumentParser()
p.add_argument("server")
p.add_argument("--mode", default="all", choices=["kill", "cut", "move", "stop", "full", "all"])
p.add_argument("--rounds", type=int, default=0, help="default: 8 for kill, cut and move, 2 for stop, 1 for full")
p.add_argument("--tills", type=int, default=8)
p.add_argument("--stop-seconds", type=float, default=20)
p.add_argument("--synchronous", default="full", choices=["full", "normal"])
p.add_argument("--port", type=int, default=18190)
a = p.parse_args()

USUARIO, CLAVE = "servicio", uuid.uuid4().hex
AUT = "Basic " + base64.b64encode(("%s:%s" % (USUARIO, CLAVE)).encode()).decode()
LINEAS, EXISTENCIA = 20, 10 ** 9


def texto(v):
    return {"type": "text", "value": v}


def pide(cuerpo, espera=5.0):
    """One pipeline on a new stream; the parsed answer, or None when none came (unknown outcome)."""
    c = http.client.HTTPConnection("127.0.0.1", a.port, timeout=espera)
    try:
        c.request("POST", "/ReglasNegocio/Quorvandel/v2/pipeline", json.dumps(cuerpo),
                  {"Authorization": AUT, "Content-Type": "application/json"})
        r = c.getresponse()
        datos = r.read()
        return r.status, json.loads(datos)
    except (OSError, http.client.HTTPException, ValueError):
        return None
    finally:
        c.close()


def lote(pasos):
    return {"baton": None, "requests": [{"type": "batch", "batch": {"steps": pasos}}, {"type": "close"}]}


def ok(i):
    return {"type": "ok", "step": i}


def guarda_nota(token, caja):
    pasos = [
        {"stmt": {"sql": "BEGIN IMMEDIATE"}},
        {"stmt": {"sql": "insert into PruebaTokens (token) values (?)", "args": [texto(token)]}, "condition": ok(0)},
        {"stmt": {"sql": "update PruebaContador set folio = folio + 1 where id = 1"}, "condition": ok(1)},
        {"stmt": {"sql": "insert into PruebaNotas (folio, caja, token) select folio, ?, ? from PruebaContador "
                         "where id = 1", "args": [texto(caja), texto(token)]}, "condition": ok(2)},
        {"stmt": {"sql": "insert into PruebaLineas (notaID, n, cantidad) with recursive c(x) as (select 1 union "
                         "all select x + 1 from c where x < %d) select (select notaID from PruebaNotas where token = ?), x, 1 "
                         "from c" % LINEAS, "args": [texto(token)]},
         "condition": ok(3)},
        {"stmt": {"sql": "update PruebaExistencia set cantidad = cantidad - %d where id = 1" % LINEAS},
         "condition": ok(4)},
        {"stmt": {"sql": "COMMIT"}, "condition": ok(5)},
        # The client's own shape: the server writes such batches of several tills together.
        {"stmt": {"sql": "ROLLBACK"}, "condition": {"type": "and", "conds": [ok(0), {"type": "not", "cond": ok(6)}]}},
    ]
    r = pide(lote(pasos))
    if r is None or r[0] != 200:
        return None if r is None or r[0] >= 500 else False
    res = r[1]["results"][0]
    if res.get("type") != "ok":
        return False
    paso = res["response"]["result"]
    return paso["step_results"][6] is not None and paso["step_errors"][6] is None


def guardada(token):
    """True or False once the server answers; None while it doesn't."""
    r = pide({"baton": None, "requests": [{"type": "execute", "stmt": {
        "sql": "select count(*) from PruebaTokens where token = ?", "args": [texto(token)], "want_rows": True}},
        {"type": "close"}]})
    if r is None or r[0] != 200 or r[1]["results"][0].get("type") != "ok":
        return None
    return r[1]["results"][0]["response"]["result"]["rows"][0][0]["value"] == "1"


class Caja(threading.Thread):
    def __init__(self, n, fin):
        super().__init__(daemon=True)
        self.n, self.fin = "caja%d" % n, fin
        self.confirmadas, self.desconocidas, self.fallidas, self.resueltas = set(), 0, 0, 0
        self.pausa, self.ocupada = None, False

    def run(self):
        while not self.fin.is_set():
            if self.pausa is not None and self.pausa.is_set():
                self.ocupada = False
                time.sleep(0.01)
                continue
            self.ocupada = True
            token = uuid.uuid4().hex
            r = guarda_nota(token, self.n)
            reintentada = False
            while r is not True and not self.fin.is_set():
                if r is None:  # no answer: was it stored?
                    self.desconocidas += 1
                elif not reintentada:
                    break  # refused, rolled back, and the till was told so
                while (g := guardada(token)) is None and not self.fin.is_set():
                    time.sleep(0.2)
                if g is None:
                    break
                if r is None:
                    self.resueltas += 1
                if g:  # stored, perhaps by an earlier try that answered late
                    r = True
                elif r is None:  # not there: stored again under the same token, never twice
                    r, reintentada = guarda_nota(token, self.n), True
                else:
                    break
            if r:
                self.confirmadas.add(token)
            elif r is False:
                self.fallidas += 1
                time.sleep(0.05)


def arranca(db, extra=()):
    entorno = dict(os.environ, VELANTRO_SERVICE_USER=USUARIO, VELANTRO_SERVICE_PASSWORD=CLAVE)
    s = subprocess.Popen([a.server, "--db", db, "--port", str(a.port), "--synchronous", a.synchronous] +
                         list(extra), env=entorno, stdout=subprocess.DEVNULL,
                         stderr=open(os.path.join(os.path.dirname(db), "servidor.log"), "ab"))
    for _ in range(200):
        r = pide({"baton": None, "requests": [{"type": "close"}]}, 1)
        if r is not None:
            return s
        time.sleep(0.05)
    s.kill()
    sys.exit("the server did not start")


PASO_CORTE = 2 << 20  # what one step of the server's cut of its WAL file takes off


def corta_y_mata(servidor, db, pausa, cajas, pregunta=False, alMudar=False, pasos=1):
    """The tills stop; the server is killed (SIGKILL) the moment its WAL file is seen `pasos` steps of
    its cut shorter than it was and not yet empty, or after 20 s. What the file was and where it stood. `pregunta`: the report
    asks something every 200 ms; `alMudar`: the server is killed as soon as the log it held is emptied
    (its snapshot moved to a view), the tills still storing."""
    wal = db + "-wal"
    tamano = lambda: os.stat(wal).st_size if os.path.exists(wal) else 0
    # A report's snapshot held for 3 s while the tills store: the log can't start over, and grows.
    r = pide({"baton": None, "requests": [{"type": "execute", "stmt": {"sql": "BEGIN"}}, {
        "type": "execute", "stmt": {"sql": "select count(*) from PruebaLineas", "want_rows": True}}]})
    baton = r[1].get("baton") if r is not None and r[0] == 200 else None
    hasta = time.time() + 3
    mayor = tamano()
    while time.time() < hasta:
        time.sleep(0.2 if pregunta else hasta - time.time())
        if pregunta and baton:
            r = pide({"baton": baton, "requests": [{"type": "execute", "stmt": {"sql": "select 1"}}]})
            baton = r[1].get("baton") if r is not None and r[0] == 200 else None
        visto = tamano()
        if alMudar and mayor > (8 << 20) and visto < mayor / 2:
            servidor.send_signal(signal.SIGKILL)
            return "moved at %.1f -> %.1f, tills storing" % (mayor / 1e6, visto / 1e6)
        mayor = max(mayor, visto)
    if baton:
        pide({"baton": baton, "requests": [{"type": "execute", "stmt": {"sql": "ROLLBACK"}},
                                           {"type": "close"}]})
    pausa.set()
    hasta = time.time() + 30
    while any(k.ocupada and k.is_alive() for k in cajas) and time.time() < hasta:
        time.sleep(0.001)
    mayor = tamano()
    hasta = time.time() + 20
    visto = mayor
    while time.time() < hasta:
        visto = tamano()
        if 0 < visto <= mayor - (pasos - 0.5) * PASO_CORTE:
            break
        mayor = max(mayor, visto)
        time.sleep(0.0005)
    servidor.send_signal(signal.SIGKILL)
    return "%.1f -> %.1f" % (mayor / 1e6, visto / 1e6)


def prepara():
    r = pide({"baton": None, "requests": [{"type": "sequence", "sql":
        "create table if not exists PruebaTokens (token text primary key);"
        "create table if not exists PruebaContador (id integer primary key, folio integer);"
        "create table if not exists PruebaNotas (notaID integer primary key, folio integer, caja text, token text);"
        "create index if not exists PruebaNotasToken on PruebaNotas (token);"
        "create table if not exists PruebaLineas (notaID integer, n integer, cantidad integer);"
        "create index if not exists PruebaLineasNota on PruebaLineas (notaID);"
        "create table if not exists PruebaExistencia (id integer primary key, cantidad integer);"
        "insert or ignore into PruebaContador values (1, 0);"
        "insert or ignore into PruebaExistencia values (1, %d);" % EXISTENCIA}, {"type": "close"}]})
    assert r and r[0] == 200 and r[1]["results"][0]["type"] == "ok", r


def comprueba(db, cajas):
    c = sqlite3.connect(db)
    uno = lambda sql: c.execute(sql).fetchone()[0]
    tokens = {t for (t,) in c.execute("select token from PruebaTokens")}
    confirmadas = set().union(*(k.confirmadas for k in cajas))
    notas = uno("select count(*) from PruebaNotas")
    r = {
        "stored": notas,
        "acknowledged": len(confirmadas),
        "lost": len(confirmadas - tokens),
        # a note without its 20 lines or its token, lines or a token without their note
        "half": uno("select count(*) from PruebaNotas n where (select count(*) from PruebaLineas l where "
                    "l.notaID = n.notaID) <> %d or not exists (select 1 from PruebaTokens t where t.token = "
                    "n.token)" % LINEAS) +
        uno("select count(*) from PruebaLineas l where not exists (select 1 from PruebaNotas n where "
            "n.notaID = l.notaID)") +
        uno("select count(*) from PruebaTokens t where not exists (select 1 from PruebaNotas n where n.token = "
            "t.token)"),
        "duplicate folios": uno("select count(*) from (select folio from PruebaNotas group by folio having "
                                "count(*) > 1)"),
        "counter exact": uno("select folio from PruebaContador") == notas == (uno("select max(folio) from "
                                                                                  "PruebaNotas") or 0),
        "stock exact": uno("select cantidad from PruebaExistencia") == EXISTENCIA - LINEAS * notas,
        "unknown outcomes": sum(k.desconocidas for k in cajas),
        "resolved by token": sum(k.resueltas for k in cajas),
        "refused (not stored, told so)": sum(k.fallidas for k in cajas),
        "integrity_check": uno("pragma integrity_check"),
    }
    c.close()
    return r


def corre(modo, rondas):
    base = tempfile.mkdtemp(prefix="velantro-durabilidad-")
    montado = False
    if modo == "full":
        if subprocess.call(["mount", "-t", "tmpfs", "-o", "size=24m", "tmpfs", base]) != 0:
            print("  full: could not mount a tmpfs (needs root); skipped")
            return True
        montado = True
    db = os.path.join(base, "durabilidad.db")
    extra = {"cut": ["--max-wal", str(64 << 20)], "move": ["--max-wal", str(4 << 20)]}.get(modo, [])
    servidor = arranca(db, extra)
    prepara()
    cortes = []
    relleno = os.path.join(base, "relleno")
    if montado:  # leave about 3 MB for the database and its WAL
        libre = os.statvfs(base).f_bavail * os.statvfs(base).f_frsize
        with open(relleno, "wb") as f:
            f.write(b"\0" * max(0, libre - (3 << 20)))
    fin = threading.Event()
    cajas = [Caja(i, fin) for i in range(a.tills)]
    pausa = threading.Event()  # cut, move: set while the tills wait
    if modo in ("cut", "move"):
        for k in cajas:
            k.pausa = pausa
    for k in cajas:
        k.start()
    try:
        for ronda in range(rondas):
            time.sleep(random.uniform(1.0, 3.0))
            if modo in ("cut", "move"):
                cortes.append(corta_y_mata(servidor, db, pausa, cajas, modo == "move",
                                           modo == "move" and ronda % 2 == 0, ronda % 8 + 1))
                servidor.wait()
                servidor = arranca(db, extra)
                pausa.clear()
            elif modo == "kill":
                servidor.send_signal(signal.SIGKILL)
                servidor.wait()
                servidor = arranca(db)
            elif modo == "stop":
                servidor.send_signal(signal.SIGSTOP)
                time.sleep(a.stop_seconds)
                servidor.send_signal(signal.SIGCONT)
            else:
                hasta = time.time() + 60
                while sum(k.fallidas for k in cajas) < 20 and time.time() < hasta:
                    time.sleep(0.2)  # the disk is full: the tills are told their notes were not stored
                os.remove(relleno)
        time.sleep(2)
    finally:
        fin.set()
        for k in cajas:
            k.join(30)
        servidor.send_signal(signal.SIGTERM)
        servidor.wait()
    r = comprueba(db, cajas)
    if cortes:
        r["killed while the WAL file was cut or emptied (MB before -> at the kill)"] = "; ".join(cortes)
    bien = r["lost"] == 0 and r["half"] == 0 and r["duplicate folios"] == 0 and r["counter exact"] and \
        r["stock exact"] and r["integrity_check"] == "ok" and r["unknown outcomes"] == r["resolved by token"]
    print("  %s (%d rounds, %d tills, synchronous %s): %s -> %s" % (
        modo, rondas, a.tills, a.synchronous, ", ".join("%s %s" % (k, v) for k, v in r.items()),
        "held" if bien else "NOT held"))
    if montado:
        subprocess.call(["umount", base])
    return bien


modos = ["kill", "cut", "move", "stop", "full"] if a.mode == "all" else [a.mode]
rondas = {"kill": 8, "cut": 8, "move": 8, "stop": 2, "full": 1}
resultados = [corre(m, a.rounds or rondas[m]) for m in modos]
sys.exit(0 if all(resultados) else 1)
