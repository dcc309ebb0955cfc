#pragma once
// One column of the current row of an open query.
#include "TDateTime.h"

#include <QString>
#include <QVariant>

class TField {
public:
    TField(const QString &nome, const QVariant &valor) : m_nome(nome), m_valor(valor) {}

    const QString &FieldName() const { return m_nome; }
    bool IsNull() const { return !m_valor.isValid() || m_valor.isNull(); }
    // NULL becomes an invalid variant.
    const QVariant &AsVariant() const { return m_valor; }
    // Numbers and dates in the workstation's format; NULL gives empty text.
    QString AsString() const;
    // NULL gives 0; text that is not a number raises.
    qint64 AsInteger() const;
    double AsFloat() const;
    TDateTime AsDateTime() const;
    QDateTime AsQDateTime() const;
    QDate AsDate() const;
    QByteArray AsBytes() const;

private:
    QString m_nome;
    QVariant m_valor;
};
