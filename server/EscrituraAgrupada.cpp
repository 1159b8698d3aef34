#include "server/EscrituraAgrupada.h"

#include "server/ConexionSQLite.h"
#include "server/RegistroFlujos.h"

#include <cstring>
#include <map>
#include <pthread.h>
#include <system_error>

namespace velantro {

using nlohmann::json;

struct EscrituraAgrupada::Trabajo {
    const json* lote = nullptr;
    FlujoBD* flujo = nullptr;
    LimitesEjecutor limites;
    ReservaMemoria* reserva = nullptr;
    std::string* salida = nullptr;
    ArgumentosLote argumentos;
    // Where its answer began in `salida`, and the stream's last_insert_rowid() before, to undo it.
    static constexpr size_t kSinCorrer = SIZE_MAX;
    size_t inicio = kSinCorrer;
    sqlite3_int64 rowidAntes = 0;
    bool dentro = false; // its COMMIT released it into the group
    Resultado resultado = Resultado::Solo;
    CommitPendiente commit;
    bool hecho = false;
    std::condition_variable listo; // told when `hecho`
};

namespace {

// The savepoints are the server's own: a name no client can guess, so no batch releases or rolls back
// to one of them by its own statements (the group's connection refuses any other name).
std::string Prefijo() {
    return "velantro_" + RegistroFlujos::NuevoBaton().substr(0, 16);
}

bool Vacio(const json& objeto, const char* campo) {
    auto it = objeto.find(campo);
    return it == objeto.end() || it->is_null() || (it->is_array() && it->empty());
}

// Whether step `paso` runs just `sql`, with no arguments.
bool SoloCorre(const json& paso, const char* sql) {
    if (!paso.is_object())
        return false;
    auto stmt = paso.find("stmt");
    if (stmt == paso.end() || !stmt->is_object() || stmt->contains("sql_id"))
        return false;
    auto texto = stmt->find("sql");
    return texto != stmt->end() && texto->is_string() && texto->get_ref<const std::string&>() == sql &&
           Vacio(*stmt, "args") && Vacio(*stmt, "named_args");
}

// Whether the step's text begins "CREATE TEMP" (or TEMPORARY), in any case: such a batch goes to its own
// stream at once rather than run up to that step in a group and be undone there. Any other way of making
// a temporary object is still caught by the group's connection.
bool CreaTemporal(const json& paso) {
    if (!paso.is_object())
        return false;
    auto stmt = paso.find("stmt");
    if (stmt == paso.end() || !stmt->is_object())
        return false;
    auto sql = stmt->find("sql");
    if (sql == stmt->end() || !sql->is_string())
        return false;
    const std::string& t = sql->get_ref<const std::string&>();
    size_t i = t.find_first_not_of(" \t\r\n");
    const auto palabra = [&](const char* p) {
        const size_t n = std::strlen(p);
        if (i == std::string::npos || t.size() - i < n || sqlite3_strnicmp(t.c_str() + i, p, int(n)) != 0)
            return false;
        i = t.find_first_not_of(" \t\r\n", i + n);
        return true;
    };
    return palabra("create") && palabra("temp");
}

bool SinCondicion(const json& paso) {
    auto c = paso.find("condition");
    return c == paso.end() || c->is_null();
}

} // namespace

EscrituraAgrupada::EscrituraAgrupada(Abridor abre, std::function<bool()> averiado)
    : abre_(std::move(abre)), averiado_(std::move(averiado)) {
    reglas_.savepoint = Prefijo();
}

EscrituraAgrupada::~EscrituraAgrupada() {
    {
        std::lock_guard<std::mutex> guarda(candado_);
        termina_ = true;
    }
    aviso_.notify_one();
    if (hilo_.joinable())
        hilo_.join();
    for (auto& [sql, s] : propias_)
        sqlite3_finalize(s);
}

bool EscrituraAgrupada::Agrupable(const json& lote, const FlujoBD& flujo) {
    if (!lote.is_object() || !sqlite3_get_autocommit(flujo.Conexion()) || flujo.UsaTemporales())
        return false;
    auto pasos = lote.find("steps");
    if (pasos == lote.end() || !pasos->is_array() || pasos->size() < 3)
        return false;
    const size_t n = pasos->size();
    const json& inicio = (*pasos)[0];
    const json& confirma = (*pasos)[n - 2];
    const json& deshace = (*pasos)[n - 1];
    if (!SoloCorre(inicio, "BEGIN IMMEDIATE") || !SinCondicion(inicio) || !SoloCorre(confirma, "COMMIT") ||
        !SoloCorre(deshace, "ROLLBACK"))
        return false;
    for (const json& paso : *pasos)
        if (CreaTemporal(paso))
            return false;
    // The ROLLBACK runs when the transaction began and its COMMIT didn't succeed: nothing else after
    // the COMMIT, so nothing runs in the group where it would have run outside a transaction.
    static const json kRevierte = json::parse(R"({"type":"and","conds":[{"type":"ok","step":0},)"
                                              R"({"type":"not","cond":{"type":"ok","step":0}}]})");
    json esperada = kRevierte;
    esperada["conds"][1]["cond"]["step"] = n - 2;
    auto c = deshace.find("condition");
    return c != deshace.end() && *c == esperada;
}

EscrituraAgrupada::Resultado EscrituraAgrupada::Ejecuta(const json& lote, FlujoBD& flujo,
                                                        const LimitesEjecutor& limites,
                                                        ReservaMemoria* reserva, std::string& salida) {
    Trabajo t;
    t.lote = &lote;
    t.flujo = &flujo;
    t.limites = limites;
    t.reserva = reserva;
    t.salida = &salida;
    // Read here, while the group before may still run: the group only binds them.
    t.argumentos = EjecutorSentencias::LeeArgumentos(lote);
    std::unique_lock<std::mutex> guarda(candado_);
    if (termina_)
        return Resultado::Solo;
    if (!hilo_.joinable()) {
        try {
            hilo_ = std::thread([this] { Escribe(); });
        } catch (const std::system_error&) {
            return Resultado::Solo; // no thread to be had now: it runs alone, and the next batch tries again
        }
    }
    cola_.push_back(&t);
    aviso_.notify_one();
    t.listo.wait(guarda, [&t] { return t.hecho; });
    guarda.unlock();
    if (t.resultado == Resultado::Agrupado)
        SumaCommitPendiente(t.commit);
    return t.resultado;
}

void EscrituraAgrupada::Escribe() {
    pthread_setname_np(pthread_self(), "velantro-grupos");
    std::unique_lock<std::mutex> guarda(candado_);
    for (;;) {
        aviso_.wait(guarda, [this] { return termina_ || !cola_.empty(); });
        if (cola_.empty())
            return; // told to end, and every batch queued has its answer
        std::vector<Trabajo*> grupo;
        while (!cola_.empty() && grupo.size() < kMaximoLotes) {
            grupo.push_back(cola_.front());
            cola_.pop_front();
        }
        guarda.unlock();
        Corre(grupo);
        guarda.lock();
        for (Trabajo* g : grupo) {
            g->hecho = true;
            g->listo.notify_one();
        }
    }
}

bool EscrituraAgrupada::Propia(const std::string& sql) noexcept {
    // Never throws: it runs on the groups' thread, where the ROLLBACK that frees the write lock must
    // run even when no memory is left to keep its statement prepared.
    sqlite3* db = escritor_->Conexion();
    sqlite3_stmt* suelta = nullptr;
    sqlite3_stmt** s = &suelta;
    try {
        s = &propias_[sql];
    } catch (const std::bad_alloc&) {
    }
    reglas_.propias = true;
    int rc = *s ? SQLITE_OK : sqlite3_prepare_v2(db, sql.c_str(), -1, s, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(*s);
        sqlite3_reset(*s);
    }
    reglas_.propias = false;
    sqlite3_finalize(suelta);
    return rc == SQLITE_DONE;
}

void EscrituraAgrupada::Deshaz(Trabajo& t) {
    t.salida->resize(t.inicio);
    sqlite3_set_last_insert_rowid(t.flujo->Conexion(), t.rowidAntes);
    t.resultado = Resultado::Solo;
    t.dentro = false;
}

void EscrituraAgrupada::Corre(const std::vector<Trabajo*>& grupo) {
    if (!escritor_ && !sinEscritor_) {
        try {
            escritor_ = abre_(&reglas_);
        } catch (...) {
        }
        sinEscritor_ = !escritor_;
    }
    if (!escritor_ || (averiado_ && averiado_()))
        return; // every batch stays Solo
    sqlite3* db = escritor_->Conexion();
    size_t i = 0;
    while (i < grupo.size()) {
        if (!Propia("BEGIN IMMEDIATE"))
            break; // the rest run alone, each waiting for the lock as it would have
        // The batches this transaction ran, their answers written: told only once it commits.
        std::vector<Trabajo*> corridos;
        bool confirma = true;
        try {
            for (; i < grupo.size(); ++i) {
                Trabajo& t = *grupo[i];
                const Salida salida = CorreUno(t);
                if (salida == Salida::Solo)
                    continue;
                corridos.push_back(&t);
                if (salida == Salida::Murio) {
                    // SQLite rolled the whole transaction back (a full disk, an I/O error).
                    ++i;
                    confirma = false;
                    break;
                }
            }
        } catch (...) {
            // Out of memory between statements: the transaction is given up.
            confirma = false;
            if (i < grupo.size()) {
                if (grupo[i]->inicio != Trabajo::kSinCorrer)
                    Deshaz(*grupo[i]);
                ++i;
            }
        }
        if (confirma && Propia("COMMIT")) {
            ++grupos_;
            for (Trabajo* t : corridos) {
                t->resultado = Resultado::Agrupado;
                lotes_ += t->dentro ? 1 : 0;
            }
            continue;
        }
        // Not committed: nothing of these batches is stored, and what each was told inside the group
        // may rest on what the others wrote (a token found taken, a folio read). Each runs again on its
        // own stream and gets there the answer it would have got without the group.
        if (!sqlite3_get_autocommit(db))
            Propia("ROLLBACK");
        for (Trabajo* t : corridos)
            Deshaz(*t);
    }
    // Every batch told here waits for the sync of what the group committed.
    const CommitPendiente comun = TomaCommitPendiente();
    for (Trabajo* t : grupo)
        if (t->resultado == Resultado::Agrupado)
            t->commit = comun;
}

EscrituraAgrupada::Salida EscrituraAgrupada::CorreUno(Trabajo& t) {
    sqlite3* db = escritor_->Conexion();
    sqlite3* propia = t.flujo->Conexion();
    const std::string grupo = reglas_.savepoint + "_grupo";
    const std::string lote = reglas_.savepoint + "_lote";
    // The batch's own savepoint sits inside one the server takes for it, so it can always be undone
    // whole, whatever its own statements did.
    if (!Propia("SAVEPOINT " + grupo))
        return Salida::Solo;
    const size_t n = (*t.lote)["steps"].size();
    const std::map<size_t, std::string> sustituciones = {
        {0, "SAVEPOINT " + lote}, {n - 2, "RELEASE " + lote}, {n - 1, "ROLLBACK TO " + lote}};
    // last_insert_rowid() is the stream's, before and after, as if it had run there.
    t.rowidAntes = sqlite3_last_insert_rowid(propia);
    sqlite3_set_last_insert_rowid(db, t.rowidAntes);
    reglas_.rechazado = false;
    t.inicio = t.salida->size();
    EjecutorSentencias ejecutor(db, t.flujo, t.limites, &escritor_->Sentencias());
    ejecutor.Presupuesto(t.reserva);
    ejecutor.SustituyePasos(&sustituciones);
    ejecutor.ArgumentosLeidos(&t.argumentos);
    bool corrio = true;
    try {
        ejecutor.EjecutaLote(*t.lote, *t.salida);
    } catch (...) {
        corrio = false;
    }
    if (sqlite3_get_autocommit(db))
        return Salida::Murio;
    if (!corrio || reglas_.rechazado) {
        Propia("ROLLBACK TO " + grupo);
        Propia("RELEASE " + grupo);
        Deshaz(t);
        return Salida::Solo;
    }
    sqlite3_set_last_insert_rowid(propia, sqlite3_last_insert_rowid(db));
    t.dentro = ejecutor.PasoCorrecto(n - 2);
    if (t.dentro) {
        Propia("RELEASE " + grupo);
        return Salida::Dentro;
    }
    Propia("ROLLBACK TO " + grupo);
    Propia("RELEASE " + grupo);
    return Salida::Deshecho;
}

} // namespace velantro
