#pragma once
// The statement of a lookup dialog, as lines: the caller's SELECT wrapped so that a search
// condition and an ordering can be put in and taken out between two marker lines. The typed
// value never enters the text: it is bound to :PESQUISA.
#include <QString>
#include <QStringList>

namespace MontagemPesquisa {

enum class Caixa { Maiusculas, Minusculas, Identico };

inline const QString kMarcaWhere = QStringLiteral("/* Clausula WHERE */");
inline const QString kMarcaOrderBy = QStringLiteral("/* Clausula ORDER BY */");
inline const QString kParametro = QStringLiteral("PESQUISA");

// "Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>".
const QStringList &operadores();
// An operator's name as the operator reads it.
QString nomeOperador(const QString &operador);

// colunaOrdem empty: no ordering line.
QStringList montar(const QString &sqlChamador, const QString &colunaOrdem = QString());

// Puts the search condition between the markers; returns the value to bind to :PESQUISA.
QString localizar(QStringList &sql, const QString &campo, const QString &operador, Caixa caixa, const QString &digitado);

// Replaces everything from the ORDER BY marker on by an ordering on the field.
void ordenar(QStringList &sql, const QString &campo);

// A field name inside double quotes, its own quotes doubled.
QString campoEntreAspas(const QString &campo);

} // namespace MontagemPesquisa
