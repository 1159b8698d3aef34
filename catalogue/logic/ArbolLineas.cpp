/*
 * Builds the line tree from flat rows in the constructor; afterwards the object is only read. Each
 * round looks up parents with BuscaEn in the growing raices_, while a set of placed ids decides
 * which rows remain and when to stop. The lookups and the node count walk the finished tree
 * recursively.
 */
#include "catalogue/logic/ArbolLineas.h"

#include <QSet>

#include "core/rules/Textos.h"

namespace {

// The pointer leads into the vectors themselves, so it holds only until one of them grows or is
// copied; the constructor appends through it at once.
NodoLinea* BuscaEn(QVector<NodoLinea>& nodos, int id) {
    for (NodoLinea& n : nodos) {
        if (n.ID == id)
            return &n;
        if (NodoLinea* h = BuscaEn(n.Hijos, id))
            return h;
    }
    return nullptr;
}

const NodoLinea* BuscaEn(const QVector<NodoLinea>& nodos, int id) {
    return BuscaEn(const_cast<QVector<NodoLinea>&>(nodos), id);
}

// Carries the parent's id down the recursion. A root answers with the starting value 0, so "not
// found" has to be -1, and ids must not be negative. PadreDe turns the -1 into 0.
int PadreEn(const QVector<NodoLinea>& nodos, int id, int padre) {
    for (const NodoLinea& n : nodos) {
        if (n.ID == id)
            return padre;
        const int p = PadreEn(n.Hijos, id, n.ID);
        if (p >= 0)
            return p;
    }
    return -1;
}

int Cuenta(const QVector<NodoLinea>& nodos) {
    int c = 0;
    for (const NodoLinea& n : nodos)
        c += 1 + Cuenta(n.Hijos);
    return c;
}

} // namespace

ArbolLineas::ArbolLineas(const QVector<FilaLinea>& filas) {
    QSet<int> ids, colocadas;
    for (const FilaLinea& f : filas)
        ids.insert(f.ID);
    // Rows 3 (parent 2), 2 (parent 1) and 1 (root), in that order, take three passes: 1, then 2,
    // then 3.
    while (colocadas.size() < ids.size()) {
        ++pasadas_;
        int enPasada = 0;
        for (const FilaLinea& f : filas) {
            if (colocadas.contains(f.ID))
                continue;
            NodoLinea nodo{f.ID, f.Linea.trimmed(), {}};
            if (f.Padre == 0) {
                raices_.append(nodo);
            } else if (NodoLinea* padre = BuscaEn(raices_, f.Padre)) {
                padre->Hijos.append(nodo);
            } else {
                continue;
            }
            colocadas.insert(f.ID);
            ++enPasada;
        }
        if (enPasada > 0)
            continue;
        // Nothing placed: the lines whose parent is not a line of the company go to the top level (their
        // own sub-lines follow in the next pass); failing those, a loop of lines is broken at its first row.
        QVector<const FilaLinea*> sueltas;
        for (const FilaLinea& f : filas)
            if (!colocadas.contains(f.ID) && !ids.contains(f.Padre))
                sueltas.append(&f);
        // With only 5 under 6 and 6 under 5 left, 5 goes to the top level and the next pass hangs
        // 6 under it. One row at least is placed here, so the outer loop ends.
        if (sueltas.isEmpty())
            for (const FilaLinea& f : filas)
                if (!colocadas.contains(f.ID)) {
                    sueltas.append(&f);
                    break;
                }
        for (const FilaLinea* f : sueltas) {
            raices_.append(NodoLinea{f->ID, f->Linea.trimmed(), {}});
            colocadas.insert(f->ID);
            huerfanas_.append(f->ID);
        }
    }
}

int ArbolLineas::CuentaNodos() const {
    return Cuenta(raices_);
}

const NodoLinea* ArbolLineas::Busca(int id) const {
    return BuscaEn(raices_, id);
}

int ArbolLineas::PadreDe(int id) const {
    return qMax(0, PadreEn(raices_, id, 0));
}

QString NombreLinea(const QString& texto) {
    return MayusculasTexto(texto.trimmed());
}
