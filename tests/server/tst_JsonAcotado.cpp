#include <QtTest>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "server/JsonAcotado.h"

using nlohmann::json;
using velantro::FalloJson;
using velantro::ParseaJsonAcotado;

Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(velantro::FalloJson)

namespace {

// The same tree, value for value and type for type: an unsigned 0 is not a signed 0, nor 1 the same
// as 1.0, and a real's bits must match.
bool Igual(const json& a, const json& b) {
    if (a.type() != b.type())
        return false;
    switch (a.type()) {
    case json::value_t::object: {
        if (a.size() != b.size())
            return false;
        for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y)
            if (x.key() != y.key() || !Igual(*x, *y))
                return false;
        return true;
    }
    case json::value_t::array:
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!Igual(a[i], b[i]))
                return false;
        return true;
    case json::value_t::number_float: {
        const double x = a.get<double>(), y = b.get<double>();
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    default:
        return a == b;
    }
}

// A body past the size read the fast way, holding `texto` first.
std::string Largo(const std::string& texto) {
    return "{\"v\":" + texto + ",\"relleno\":\"" + std::string(300 << 10, 'x') + "\"}";
}

constexpr size_t kProfundidad = 8, kElementos = 6, kBytes = 1u << 24;

} // namespace

// The bounded reader of request bodies: the tree the library itself reads from a well-formed body,
// exactly, whichever way the body is read; and the first bound a body passes, or its syntax error.
class TstJsonAcotado : public QObject {
    Q_OBJECT
private slots:
    void comoLaBiblioteca_data() {
        QTest::addColumn<std::string>("cuerpo");
        QTest::addColumn<FalloJson>("fallo");
        const auto caso = [](const char* nombre, const std::string& cuerpo, FalloJson fallo) {
            QTest::newRow(nombre) << cuerpo << fallo;
            QTest::newRow((std::string(nombre) + ", long body").c_str()) << Largo(cuerpo) << fallo;
        };
        const FalloJson bien = FalloJson::Ninguno, sintaxis = FalloJson::Sintaxis;
        caso("a statement",
             "{\"baton\":null,\"requests\":[{\"type\":\"execute\",\"stmt\":{\"sql\":\"select "
             "?\",\"want_rows\":true,"
             "\"named_args\":[{\"name\":\":a\",\"value\":{\"type\":\"integer\",\"value\":\"5\"}}]}}]}",
             bien);
        caso("numbers of every kind",
             "[0,1,-1,18446744073709551615,9223372036854775808,-9223372036854775808,1.0,1E2,0.1,"
             "-0.5,1e-400,2.5e+3]",
             FalloJson::Elementos);
        caso("numbers of every kind, in lists",
             "[[0,1,-1],[18446744073709551615,9223372036854775808],"
             "[-9223372036854775808,1.0,1E2],[0.1,-0.5,1e-400]]",
             bien);
        caso("minus zero", "[-0,-0.0,[-0]]", bien);
        caso("minus zero as a key's value", "{\"step\":-0}", bien);
        caso("minus zero inside a text", "{\"fecha\":\"2026-01-05\",\"a\":\"x, -0\"}", bien);
        caso("number past 64 bits", "[18446744073709551616,-9223372036854775809]", bien);
        caso("escapes and UTF-8",
             "[\"a\\\"b\\\\c\\n\\t\\u0001\\/\", \"\\u00e9\\ud83d\\ude00\", \"ñandú\", \"a\\u0000b\"]", bien);
        caso("repeated key, the last one kept", "{\"a\":1,\"a\":[2],\"b\":{\"c\":null,\"c\":true}}", bien);
        caso("blanks around", " \t\r\n{ \"a\" : [ ] , \"b\" : { } } \n", bien);
        QTest::newRow("byte order mark") << std::string("\xEF\xBB\xBF{\"a\":1}") << bien;
        QTest::newRow("byte order mark, long body") << "\xEF\xBB\xBF" + Largo("1") << bien;
        QTest::newRow("nested to the bound") << std::string("[[[[[[[[]]]]]]]]") << bien;
        QTest::newRow("nested to the bound, long body") << Largo("[[[[[[[]]]]]]]") << bien;
        caso("nested past the bound", "[[[[[[[[[]]]]]]]]]", FalloJson::Profundidad);
        caso("nested past the bound, broken after", "[[[[[[[[[]]]]]]]]] x", FalloJson::Profundidad);
        caso("nested past the reader's own depth", std::string(2000, '['), FalloJson::Profundidad);
        caso("a list at the bound", "[1,2,3,4,5,6]", bien);
        caso("a list past the bound", "[1,2,3,4,5,6,7]", FalloJson::Elementos);
        caso("a list past the bound, broken after", "[1,2,3,4,5,6,7,", FalloJson::Elementos);
        caso("lone surrogate", "[\"\\ud800\"]", sintaxis);
        caso("invalid UTF-8", "[\"\xC3\x28\"]", sintaxis);
        caso("trailing comma", "[1,]", sintaxis);
        caso("leading zero", "[01]", sintaxis);
        caso("infinite number", "[1e400]", sintaxis);
        caso("text after the value", "{} x", sintaxis);
        caso("truncated", "{\"a\":\"b", sintaxis);
        QTest::newRow("empty") << std::string() << sintaxis;
        QTest::newRow("nul after the value") << std::string("{}\0x", 4) << bien;
    }

    void comoLaBiblioteca() {
        QFETCH(std::string, cuerpo);
        QFETCH(FalloJson, fallo);
        json arbol;
        QCOMPARE(int(ParseaJsonAcotado(cuerpo, kProfundidad, kElementos, kBytes, arbol)), int(fallo));
        if (fallo != FalloJson::Ninguno) {
            QVERIFY(arbol.is_null());
            return;
        }
        const json esperado = json::parse(cuerpo);
        QVERIFY2(Igual(arbol, esperado), arbol.dump().substr(0, 300).c_str());
    }

    // The tree's memory is counted the same way either way the body is read: a bound a little below
    // what a body needs refuses it, and one at what it needs takes it.
    void memoriaDelArbol() {
        // A "-0" outside a text sends a small body the slow way too; a 0 costs the tree what it does.
        const auto corto = [](const char* cero) {
            return std::string("{\"requests\":[{\"sql\":\"select 1\",\"args\":[\"uno\",\"dos\",") + cero +
                   "]}],\"un texto bastante largo\":\"para que cuente su memoria\"}";
        };
        std::vector<size_t> justos;
        for (const std::string& cuerpo : {corto("0"), corto("-0"), Largo(corto("0"))}) {
            // The least bound that takes the body, by halving.
            size_t refusa = 0, toma = kBytes;
            json arbol;
            while (toma - refusa > 1) {
                const size_t medio = (refusa + toma) / 2;
                (ParseaJsonAcotado(cuerpo, kProfundidad, kElementos, medio, arbol) == FalloJson::Memoria
                     ? refusa
                     : toma) = medio;
            }
            QVERIFY(toma > 300);
            QCOMPARE(int(ParseaJsonAcotado(cuerpo, kProfundidad, kElementos, toma, arbol)),
                     int(FalloJson::Ninguno));
            QVERIFY(Igual(arbol, json::parse(cuerpo)));
            QCOMPARE(int(ParseaJsonAcotado(cuerpo, kProfundidad, kElementos, toma - 1, arbol)),
                     int(FalloJson::Memoria));
            QVERIFY(arbol.is_null());
            justos.push_back(toma);
        }
        QCOMPARE(justos[0], justos[1]);
    }

    // A big body's tree takes its memory past the first kArbolLibre bytes from the server's budget,
    // holds it as long as its reservation, and is refused when the budget has no room; a small tree
    // takes none. Both ways of reading a body count the same.
    void arbolEnElPresupuesto_data() {
        QTest::addColumn<std::string>("cuerpo");
        QTest::addColumn<bool>("grande");
        std::string valores = "[";
        for (int i = 0; i < 200000; ++i)
            valores += std::string(i ? "," : "") + "\"un texto de veinte c\"";
        valores += "]";
        QTest::newRow("small body") << std::string("{\"a\":[1,2,3]}") << false;
        QTest::newRow("small tree of a long body") << Largo("1") << false;
        QTest::newRow("big tree of many values") << "{\"v\":" + valores + "}" << true;
    }

    void arbolEnElPresupuesto() {
        QFETCH(std::string, cuerpo);
        QFETCH(bool, grande);
        constexpr size_t kSinLimite = size_t(1) << 32;
        auto amplio = std::make_shared<velantro::PresupuestoMemoria>(size_t(256) << 20);
        json arbol;
        {
            velantro::ReservaMemoria reserva(amplio);
            QCOMPARE(int(ParseaJsonAcotado(cuerpo, kProfundidad, 1000000, kSinLimite, arbol, &reserva)),
                     int(FalloJson::Ninguno));
            QVERIFY(Igual(arbol, json::parse(cuerpo)));
            QCOMPARE(reserva.Bytes() > 0, grande);
            QCOMPARE(amplio->Usado(), reserva.Bytes());
        }
        QCOMPARE(amplio->Usado(), size_t(0));
        // A budget of one megabyte: far less than the big tree takes past its free part.
        auto corto = std::make_shared<velantro::PresupuestoMemoria>(size_t(1) << 20);
        velantro::ReservaMemoria reserva(corto);
        QCOMPARE(int(ParseaJsonAcotado(cuerpo, kProfundidad, 1000000, kSinLimite, arbol, &reserva)),
                 int(grande ? FalloJson::Presupuesto : FalloJson::Ninguno));
        QCOMPARE(arbol.is_null(), grande);
    }
};

QTEST_APPLESS_MAIN(TstJsonAcotado)
#include "tst_JsonAcotado.moc"
