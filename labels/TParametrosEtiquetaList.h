#pragma once
// Bind values for the statement of a template layout, built by whoever asks for the label.
#include <QList>
#include <QString>
#include <QVariant>

// Type codes under which a value is bound; the numbering follows the database layer's field types.
namespace TipoDadoEtiqueta {
constexpr quint8 Texto = 1;
constexpr quint8 Inteiro = 3;
constexpr quint8 Real = 6;
constexpr quint8 Data = 9;
constexpr quint8 DataHora = 11;
}

struct TParametrosEtiqueta {
    QString nome;     // as written after the colon in the statement; matched without regard to case
    QVariant valor;   // null, integer, real, date-time or text
    quint8 tipoDados = TipoDadoEtiqueta::Texto;
};
typedef TParametrosEtiqueta *PParametrosEtiqueta;

// Owns its records: they are freed with the list.
class TParametrosEtiquetaList {
public:
    TParametrosEtiquetaList() = default;
    ~TParametrosEtiquetaList();
    TParametrosEtiquetaList(const TParametrosEtiquetaList &) = delete;
    TParametrosEtiquetaList &operator=(const TParametrosEtiquetaList &) = delete;

    int Add(PParametrosEtiqueta item);
    PParametrosEtiqueta Get(int index) const;
    // The first record in insertion order whose name matches; nullptr when none does.
    PParametrosEtiqueta GetParam(const QString &ParamName) const;
    int Count() const { return static_cast<int>(m_itens.size()); }

    PParametrosEtiqueta Items(int index) const { return Get(index); }
    PParametrosEtiqueta Params(const QString &ParamName) const { return GetParam(ParamName); }
    PParametrosEtiqueta operator[](int index) const { return Get(index); }

private:
    QList<PParametrosEtiqueta> m_itens;
};
