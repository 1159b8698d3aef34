#include "server/JsonAcotado.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <simdjson.h>
#include <vector>

namespace velantro {

using nlohmann::json;

namespace {

// What glibc hands out for the pieces of a tree, roughly: a value slot, a std::string with its heap
// block, a map node with its key, a vector or map header with its block.
constexpr size_t kCabeceraMalloc = 16;
constexpr size_t kValor = sizeof(json);
constexpr size_t kElemento = kValor + kValor / 2; // a vector grows by half again
constexpr size_t kNodo = 32 + sizeof(std::string) + kValor + kCabeceraMalloc;
constexpr size_t kCadena = sizeof(std::string) + kCabeceraMalloc;
constexpr size_t kContenedor = 48 + kCabeceraMalloc;

size_t BytesTexto(size_t largo) {
    return largo < 16 ? 0 : largo + 1 + kCabeceraMalloc;
}

class ArbolAcotado {
public:
    ArbolAcotado(json& raiz, size_t maxProfundidad, size_t maxElementos, size_t maxBytes,
                 ReservaMemoria* reserva)
        : raiz_(raiz), maxProfundidad_(maxProfundidad), maxElementos_(maxElementos), maxBytes_(maxBytes),
          reserva_(reserva) {}

    bool null() { return Valor(nullptr); }
    bool boolean(bool v) { return Valor(v); }
    bool number_integer(json::number_integer_t v) { return Valor(v); }
    bool number_unsigned(json::number_unsigned_t v) { return Valor(v); }
    bool number_float(json::number_float_t v, const std::string&) { return Valor(v); }
    bool string(std::string& v) { return Gasta(kCadena + BytesTexto(v.size())) && Valor(std::move(v)); }
    bool binary(json::binary_t&) { return false; } // not in JSON text
    bool start_object(size_t) { return Abre(json::value_t::object); }
    bool key(std::string& clave) {
        if (!Gasta(kNodo + BytesTexto(clave.size())))
            return false;
        miembro_ = &(*pila_.back())[clave];
        return true;
    }
    bool end_object() { return Cierra(); }
    bool start_array(size_t) { return Abre(json::value_t::array); }
    bool end_array() { return Cierra(); }
    bool parse_error(size_t, const std::string&, const nlohmann::detail::exception&) {
        fallo_ = FalloJson::Sintaxis;
        return false;
    }

    FalloJson Fallo() const { return fallo_; }

private:
    bool Gasta(size_t bytes) {
        usados_ += bytes;
        if (usados_ > maxBytes_) {
            fallo_ = FalloJson::Memoria;
            return false;
        }
        // Taken from the budget a step ahead, so a big tree asks for it a few dozen times, not at
        // every value.
        if (reserva_ && usados_ > kArbolLibre + reserva_->Bytes() &&
            !reserva_->Amplia(usados_ - kArbolLibre + kPasoReserva)) {
            fallo_ = FalloJson::Presupuesto;
            return false;
        }
        return true;
    }
    static constexpr size_t kPasoReserva = 1u << 20;

    // Where the next value goes: the root, the next element of an array, or the member whose key
    // came last.
    template <typename T> json* Coloca(T&& v) {
        if (pila_.empty()) {
            raiz_ = json(std::forward<T>(v));
            return &raiz_;
        }
        json& arriba = *pila_.back();
        if (arriba.is_array()) {
            if (arriba.size() >= maxElementos_) {
                fallo_ = FalloJson::Elementos;
                return nullptr;
            }
            if (!Gasta(kElemento))
                return nullptr;
            arriba.push_back(json(std::forward<T>(v)));
            return &arriba.back();
        }
        *miembro_ = json(std::forward<T>(v));
        return miembro_;
    }

    template <typename T> bool Valor(T&& v) { return Coloca(std::forward<T>(v)) != nullptr; }

    bool Abre(json::value_t tipo) {
        if (pila_.size() >= maxProfundidad_) {
            fallo_ = FalloJson::Profundidad;
            return false;
        }
        if (!Gasta(kContenedor))
            return false;
        json* nuevo = Coloca(json(tipo));
        if (!nuevo)
            return false;
        pila_.push_back(nuevo);
        return true;
    }

    bool Cierra() {
        pila_.pop_back();
        return true;
    }

    json& raiz_;
    size_t maxProfundidad_, maxElementos_, maxBytes_;
    ReservaMemoria* reserva_;
    size_t usados_ = 0;
    std::vector<json*> pila_;
    json* miembro_ = nullptr;
    FalloJson fallo_ = FalloJson::Ninguno;
};

// A body of a request read by simdjson, its values handed to ArbolAcotado in the order of the text,
// so the tree, its bounds and the first bound passed are exactly those of reading it event by event.
// Only for what both readers take as the same document: false, and the body is read the slow way
// (which also says what is wrong with it), when simdjson refuses it (malformed, a number past 64
// bits, nested past its own depth) or when it may hold a "-0", which simdjson reads as 0 but the
// other reader as a signed integer.
class LectorSimd {
public:
    bool Lee(const std::string& texto, ArbolAcotado& arbol, bool& aceptado) {
        if (PuedeTenerMenosCero(texto))
            return false;
        if (!analizador_)
            analizador_ = std::make_unique<simdjson::dom::parser>();
        simdjson::dom::element raiz;
        const bool leido = !analizador_->parse(texto).get(raiz);
        // The parser keeps about 14 times the largest body it read, per connection thread: it is kept
        // for bodies the size of a document's batch (20-30 KB), about 450 KB at most, and given back
        // after a longer one.
        const bool conservar = analizador_->capacity() <= kConservado;
        if (!leido) {
            if (!conservar)
                analizador_.reset();
            return false;
        }
        bool todo = true;
        aceptado = Recorre(raiz, arbol, todo);
        if (!conservar)
            analizador_.reset();
        return todo;
    }

    static constexpr size_t kMaxTexto = 256u << 10;

private:
    static constexpr size_t kConservado = 32u << 10;

    // Outside a string a '-' starts a number, and follows '[', ',', ':', blanks or nothing.
    static bool PuedeTenerMenosCero(const std::string& texto) {
        const char* p = texto.data();
        const char* fin = p + texto.size();
        for (const char* c = p; (c = static_cast<const char*>(std::memchr(c, '-', size_t(fin - c)))); ++c) {
            if (c + 1 < fin && c[1] == '0') {
                const char antes = c == p ? ' ' : c[-1];
                if (antes == '[' || antes == ',' || antes == ':' || antes == ' ' || antes == '\t' ||
                    antes == '\n' || antes == '\r')
                    return true;
            }
        }
        return false;
    }

    using Elemento = simdjson::dom::element;
    using Tipo = simdjson::dom::element_type;

    // False as soon as the tree refuses a value (a bound passed); `todo` false when the value is
    // one to leave to the other reader.
    bool Recorre(Elemento e, ArbolAcotado& arbol, bool& todo) {
        switch (e.type()) {
        case Tipo::OBJECT: {
            if (!arbol.start_object(size_t(-1)))
                return false;
            for (const auto campo : simdjson::dom::object(e)) {
                std::string clave(campo.key);
                if (!arbol.key(clave) || !Recorre(campo.value, arbol, todo))
                    return false;
                if (!todo)
                    return false;
            }
            return arbol.end_object();
        }
        case Tipo::ARRAY: {
            if (!arbol.start_array(size_t(-1)))
                return false;
            for (const Elemento x : simdjson::dom::array(e)) {
                if (!Recorre(x, arbol, todo))
                    return false;
                if (!todo)
                    return false;
            }
            return arbol.end_array();
        }
        case Tipo::STRING: {
            std::string t{std::string_view(e)};
            return arbol.string(t);
        }
        case Tipo::INT64: {
            // As the other reader: a whole number that is not negative is unsigned.
            const int64_t n(e);
            return n >= 0 ? arbol.number_unsigned(json::number_unsigned_t(n)) : arbol.number_integer(n);
        }
        case Tipo::UINT64:
            return arbol.number_unsigned(uint64_t(e));
        case Tipo::DOUBLE: {
            const double d(e);
            if (!std::isfinite(d)) {
                todo = false;
                return false;
            }
            return arbol.number_float(d, std::string());
        }
        case Tipo::BOOL:
            return arbol.boolean(bool(e));
        case Tipo::NULL_VALUE:
            return arbol.null();
        }
        todo = false;
        return false;
    }

    std::unique_ptr<simdjson::dom::parser> analizador_;
};

} // namespace

FalloJson ParseaJsonAcotado(const std::string& texto, size_t maxProfundidad, size_t maxElementos,
                            size_t maxBytes, json& destino, ReservaMemoria* reserva) {
    destino = json();
    // The bodies of the requests that run statements are small and many: simdjson reads them several
    // times faster than the event reader, into the same tree.
    if (texto.size() <= LectorSimd::kMaxTexto) {
        thread_local LectorSimd lector;
        ArbolAcotado arbol(destino, maxProfundidad, maxElementos, maxBytes, reserva);
        bool aceptado = false;
        if (lector.Lee(texto, arbol, aceptado)) {
            if (aceptado)
                return FalloJson::Ninguno;
            destino = json();
            return arbol.Fallo() == FalloJson::Ninguno ? FalloJson::Sintaxis : arbol.Fallo();
        }
        destino = json();
    }
    ArbolAcotado arbol(destino, maxProfundidad, maxElementos, maxBytes, reserva);
    const bool bien = json::sax_parse(texto, &arbol, json::input_format_t::json, true, false);
    if (bien)
        return FalloJson::Ninguno;
    destino = json();
    return arbol.Fallo() == FalloJson::Ninguno ? FalloJson::Sintaxis : arbol.Fallo();
}

void EscribeTextoJson(std::string& salida, const char* texto, size_t largo) {
    // Most texts are plain ASCII with nothing to escape: copied as they are. Anything else goes
    // through the library's writer, which escapes and replaces invalid UTF-8 the same way as before.
    for (size_t i = 0; i < largo; ++i) {
        const auto c = static_cast<unsigned char>(texto[i]);
        if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) {
            salida += json(std::string(texto, largo)).dump(-1, ' ', false, json::error_handler_t::replace);
            return;
        }
    }
    salida += '"';
    salida.append(texto, largo);
    salida += '"';
}

} // namespace velantro
