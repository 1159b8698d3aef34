#pragma once
#include <QtTest>

#include "core/rules/TDinero.h"

// QCOMPARE on amounts: a TDinero against another, or against the figure a test writes as a double or an
// int (read as the decimal it stands for, so 208.8 is 208.800000 exactly). A failure prints both texts.
// A figure of a test table (a double column) as the exact amount it stands for.
inline TDinero D(double v) {
    return TDinero::DeDouble(v);
}

// QFETCH of a double column straight into an exact amount.
#define QFETCH_DINERO(name)                                                                                  \
    const TDinero name = D(*static_cast<double*>(QTest::qData(#name, ::qMetaTypeId<double>())))

// QTEST of an amount against a double column.
#define QTEST_DINERO(actual, columna)                                                                        \
    QCOMPARE(actual, *static_cast<double*>(QTest::qElementData(columna, ::qMetaTypeId<double>())))

inline char* toString(const TDinero& d) {
    return QTest::toString(d.Literal());
}

namespace QTest {
inline bool qCompare(const TDinero& t1, double t2, const char* actual, const char* expected, const char* file,
                     int line) {
    return qCompare<TDinero, TDinero>(t1, TDinero::DeDouble(t2), actual, expected, file, line);
}
inline bool qCompare(const TDinero& t1, int t2, const char* actual, const char* expected, const char* file,
                     int line) {
    return qCompare<TDinero, TDinero>(t1, TDinero(t2), actual, expected, file, line);
}
inline bool qCompare(double t1, const TDinero& t2, const char* actual, const char* expected, const char* file,
                     int line) {
    return qCompare<TDinero, TDinero>(TDinero::DeDouble(t1), t2, actual, expected, file, line);
}
} // namespace QTest
