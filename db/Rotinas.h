#pragma once
// Short questions to the database and two workstation helpers, shared by the whole module.
// Each database routine runs one statement on its own query on "Data_Base" and frees it.
#include "TDateTime.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QVariant>
#include <memory>

class TQuery;

QString RetornaNomeEmpresa(double empresa);
// A null image when there is no row, no picture or any failure.
QImage RetornaLogotipoEmpresa();
QString RetornaUsuario();
// Null (invalid variant) when no row matches. Table, column and condition come from the
// module's own code, never from user input.
QVariant RetornaValorCampo(const QString &tabela, const QString &campo, const QString &campoChave,
                           const QVariant &valorChave, const QString &condicao = QString());
QVariant RetornaConfiguracao(const QString &campo);
int RetornaEmpresa();
double RetornaSequencia(const QString &sequencia);
// The same, drawn ahead inside a unit of work (see TQuery::Adiantar) and read when needed; a
// failure of the round trip that carries it comes as the server raised it.
std::unique_ptr<TQuery> AdiantarSequencia(const QString &sequencia);
double ReceberSequencia(TQuery &pedido);
TDateTime RetornaDataServidor();
// The same, asked ahead inside a unit of work (see TQuery::Adiantar) and read when needed.
std::unique_ptr<TQuery> AdiantarDataServidor();
TDateTime ReceberDataServidor(TQuery &pedido);
void LimpaClausulaIn(int chave);
void InsereClausulaIn(int chave, const QVariant &valor);
void SetarDataUtilizacaoLayout(const QString &databaseName, double idLayoutExp);
// Commits what the named connection's session holds open (blocks that end in "commit").
void ConfirmarTransacao(const QString &databaseName);

QString RetornaNomeEstacao();
QString HexParaTexto(const QByteArray &texto);
