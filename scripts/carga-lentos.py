#!/usr/bin/env python3
"""Slow clients without credentials against a running velantro-dbserver on loopback, and a till beside
them: how long the till's requests take and whether any is refused.

  scripts/carga-lentos.py PORT USER PASSWORD [--clients 600] [--seconds 30] [--addresses 8]

The slow clients come from 127.0.1.1 .. 127.0.1.N (loopback answers all of 127.0.0.0/8); half send
their headers a byte a second, half declare a 16 MiB body and send it a byte a second, and each
reconnects as soon as its connection is closed. The till sends one small pipeline every 50 ms from
127.0.0.1, on a keep-alive connection and, every tenth request, on a fresh one.
Only for loopback and a port of your own."""
import argparse, base64, json, socket, threading, time

p = argparse.ArgumentParser()
p.add_argument("port", type=int)
p.add_argument("user")
p.add_argument("password")
p.add_argument("--clients", type=int, default=600)
p.add_argument("--seconds", type=float, default=30)
p.add_argument("--addresses", type=int, default=8)
a = p.parse_args()
fin = time.time() + a.seconds + 600  # set again once every slow client has started
cortes = [0]


def lento(i):
    origen = "127.0.1.%d" % (1 + i % a.addresses)
    cabeza = b"POST /v2/pipeline HTTP/1.1\r\nHost: x\r\n"
    cuerpo = i % 2 == 1
    if cuerpo:
        cabeza += b"Content-Length: 16777215\r\n\r\n"
    while time.time() < fin:
        try:
            s = socket.socket()
            s.bind((origen, 0))
            s.connect(("127.0.0.1", a.port))
            s.settimeout(1.0)
            datos = cabeza if cuerpo else cabeza + b"X-Relleno: " + b"a" * 200 + b"\r\n"
            for b in (datos if not cuerpo else datos + b"x" * 1000):
                if time.time() > fin:
                    break
                s.send(bytes([b]))
                try:
                    if s.recv(1, socket.MSG_PEEK) == b"":
                        break
                except socket.timeout:
                    pass
        except OSError:
            pass
        finally:
            cortes[0] += 1
            s.close()


autorizacion = base64.b64encode(("%s:%s" % (a.user, a.password)).encode()).decode()


def peticion(baton):
    cuerpo = json.dumps({"baton": baton, "requests": [{"type": "execute", "stmt": {"sql": "select 1"}}]}).encode()
    return (b"POST /v2/pipeline HTTP/1.1\r\nHost: x\r\nAuthorization: Basic " + autorizacion.encode() +
            b"\r\nContent-Type: application/json\r\nContent-Length: " + str(len(cuerpo)).encode() + b"\r\n\r\n" + cuerpo)


def lee(s):
    datos = b""
    while b"\r\n\r\n" not in datos:
        d = s.recv(65536)
        if not d:
            raise OSError("closed")
        datos += d
    cabeza, resto = datos.split(b"\r\n\r\n", 1)
    largo = int([l.split(b":")[1] for l in cabeza.split(b"\r\n") if l.lower().startswith(b"content-length")][0])
    while len(resto) < largo:
        resto += s.recv(65536)
    return int(cabeza.split(b" ")[1]), json.loads(resto[:largo])


hilos = [threading.Thread(target=lento, args=(i,), daemon=True) for i in range(a.clients)]
for h in hilos:
    h.start()
fin = time.time() + a.seconds
time.sleep(2)
tiempos, rechazos, baton, s, n = [], 0, None, None, 0
while time.time() < fin - 1:
    n += 1
    t = time.time()
    try:
        if s is None or n % 10 == 0:
            if s:
                s.close()
            s = socket.create_connection(("127.0.0.1", a.port), timeout=5)
        s.sendall(peticion(baton))
        estado, r = lee(s)
        if estado != 200:
            rechazos += 1
            baton = None
        else:
            baton = r["baton"]
    except OSError as e:
        if rechazos < 3:
            print("till:", repr(e))
        rechazos += 1
        s, baton = None, None
    tiempos.append((time.time() - t) * 1000)
    time.sleep(0.05)
tiempos.sort()
if not tiempos:
    raise SystemExit("till: no request was made")
print("till: %d requests, %d refused or failed; median %.1f ms, p99 %.1f ms, worst %.1f ms; "
      "%d slow connections closed by the server or ended" % (len(tiempos), rechazos, tiempos[len(tiempos) // 2],
                                                            tiempos[int(len(tiempos) * 0.99)], tiempos[-1], cortes[0]))
