#pragma once
// One named statement parameter: typed when a value is bound, NULL until then.
#include "TDateTime.h"

#include <QString>
#include <QVariant>

enum class TipoParametro { Desconhecido, Texto, Inteiro, Real, Data, DataHora };

class TParam {
public:
    explicit TParam(const QString &nome = QString()) : m_nome(nome) {}

    const QString &Name() const { return m_nome; }
    TipoParametro Tipo() const { return m_tipo; }
    bool IsNull() const { return m_nulo; }
    const QVariant &Value() const { return m_valor; }

    void AsString(const QString &v) { definir(TipoParametro::Texto, v); }
    void AsInteger(qint64 v) { definir(TipoParametro::Inteiro, v); }
    void AsFloat(double v) { definir(TipoParametro::Real, v); }
    void AsDate(const QDate &v) { definir(TipoParametro::Data, v); }
    void AsDate(const TDateTime &v) { definir(TipoParametro::Data, v.data()); }
    void AsDateTime(const QDateTime &v) { definir(TipoParametro::DataHora, v); }
    void AsDateTime(const TDateTime &v) { definir(TipoParametro::DataHora, v.paraQDateTime()); }
    // Picks the type from the variant; an invalid or null variant binds NULL.
    void setValue(const QVariant &v);
    // NULL, keeping the type already chosen.
    void Clear() { m_valor = QVariant(); m_nulo = true; }

private:
    void definir(TipoParametro tipo, const QVariant &v)
    {
        m_tipo = tipo;
        m_valor = v;
        m_nulo = false;
    }

    QString m_nome;
    TipoParametro m_tipo = TipoParametro::Desconhecido;
    QVariant m_valor;
    bool m_nulo = true;
};
