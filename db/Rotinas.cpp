/*
 * Asks the database short questions through queries made for the call, commits a named connection,
 * and offers two helpers that need no database. A routine appends SQL text, binds its values, then
 * opens or executes the query and reads the fields. The sequence and the server date are split in
 * halves: the Adiantar half returns a query asked ahead, and the Receber half must get that same
 * query before its field is read. RetornaSequencia and RetornaDataServidor run both halves at
 * once.
 */
#include "Rotinas.h"

#include "ConversaoValor.h"
#include "Excecao.h"
#include "TDatabase.h"
#include "TQuery.h"

#include <unistd.h>

QString RetornaNomeEmpresa(double empresa)
{
    if (empresa <= 0)
        return QStringLiteral("<Todas>");
    TQuery q;
    q.SQL << QStringLiteral("select RAZAO_SOCIAL NOME from ORVEX_FIS.EMPRESA WHERE Codigo_Empresa=:empresa");
    q.ParamByName(QStringLiteral("empresa")).AsFloat(empresa);
    q.Open();
    return q.FieldByName(QStringLiteral("NOME")).AsString().toUpper();
}

QImage RetornaLogotipoEmpresa()
{
    try {
        TQuery q;
        q.SQL << QStringLiteral("SELECT LOGOTIPO FROM ORVEX_FIS.EMPRESA")
              << QStringLiteral(" WHERE CODIGO_EMPRESA = ORVEX.PKG_ORVEX_GET_EMPRESA()");
        q.Open();
        if (q.IsEmpty() || q.FieldByName(QStringLiteral("LOGOTIPO")).IsNull())
            return QImage();
        // Bytes that Qt cannot decode as an image also give a null image, so callers have one case
        // to handle.
        return QImage::fromData(q.FieldByName(QStringLiteral("LOGOTIPO")).AsBytes());
    } catch (...) {
        return QImage(); // the report prints without a logo
    }
}

QString RetornaUsuario()
{
    TQuery q;
    // session_user is the role that logged in, unaffected by SET ROLE; the alias is quoted because
    // USER is a reserved word.
    q.SQL << QStringLiteral("select session_user \"USER\" from dual");
    q.Open();
    return q.FieldByName(QStringLiteral("USER")).AsString();
}

QVariant RetornaValorCampo(const QString &tabela, const QString &campo, const QString &campoChave,
                           const QVariant &valorChave, const QString &condicao)
{
    TQuery q;
    // Names cannot be bound as parameters, so they are joined into the text; the key value is
    // bound.
    q.SQL << QStringLiteral("SELECT ") + campo + QStringLiteral(" FROM ") + tabela + QStringLiteral(" WHERE ")
               + campoChave + QStringLiteral(" = :1");
    // The parentheses keep an OR inside the condition from widening the result past the key test.
    if (!condicao.isEmpty())
        q.SQL << QStringLiteral("AND (") + condicao + QLatin1Char(')');
    q.ParamByName(QStringLiteral("1")).AsString(ConversaoValor::textoParaServidor(valorChave));
    q.Open();
    if (q.IsEmpty())
        return QVariant();
    return q.Fields(0).AsVariant();
}

QVariant RetornaConfiguracao(const QString &campo)
{
    TQuery q;
    q.SQL << QStringLiteral("SELECT ") + campo + QStringLiteral(" FROM ORVEX.CONFIG_ORVEX");
    q.Open();
    if (q.IsEmpty())
        return QVariant();
    // campo serves as both select expression and field name, so it must be a plain column name.
    return q.FieldByName(campo).AsVariant();
}

int RetornaEmpresa()
{
    TQuery q;
    q.SQL << QStringLiteral("select ORVEX.PKG_ORVEX_Get_Empresa() EMPRESA from dual");
    q.Open();
    return static_cast<int>(q.FieldByName(QStringLiteral("EMPRESA")).AsInteger());
}

double RetornaSequencia(const QString &sequencia)
{
    const QString nome = sequencia.trimmed();
    try {
        // The temporary query lives until the end of the full expression, long enough for the
        // field to be read. nextval is not undone by a rollback, so numbers may be skipped.
        return ReceberSequencia(*AdiantarSequencia(nome));
    } catch (const std::exception &) {
        // Replaces the original cause with this text; a caller that needs the server's own error
        // uses the two halves.
        throw Excecao(QStringLiteral("Sequence ") + nome + QStringLiteral(" não existe!"));
    }
}

std::unique_ptr<TQuery> AdiantarSequencia(const QString &sequencia)
{
    // The name travels as a bound value (read by the server as a sequence name), so the
    // statement is prepared once for every sequence.
    auto q = std::make_unique<TQuery>();
    q->SQL << QStringLiteral("SELECT nextval(:sequencia) SEQUENCIAL FROM DUAL");
    q->ParamByName(QStringLiteral("sequencia")).AsString(sequencia.trimmed());
    q->Adiantar();
    return q;
}

double ReceberSequencia(TQuery &pedido)
{
    pedido.Receber();
    return pedido.FieldByName(QStringLiteral("SEQUENCIAL")).AsFloat();
}

std::unique_ptr<TQuery> AdiantarDataServidor()
{
    auto q = std::make_unique<TQuery>();
    q->SQL << QStringLiteral("SELECT orvex.sysdate() \"Data\" FROM DUAL");
    q->Adiantar();
    return q;
}

TDateTime ReceberDataServidor(TQuery &pedido)
{
    pedido.Receber();
    return pedido.FieldByName(QStringLiteral("Data")).AsDateTime();
}

TDateTime RetornaDataServidor()
{
    return ReceberDataServidor(*AdiantarDataServidor());
}

void LimpaClausulaIn(int chave)
{
    TQuery q;
    q.SQL << QStringLiteral("DELETE FROM ORVEX.CLAUSULA_IN WHERE CHAVE = :Chave");
    q.ParamByName(QStringLiteral("Chave")).AsInteger(chave);
    q.ExecSQL();
}

namespace {
// Column for a value, by its type; empty for a type the table cannot hold.
QString colunaClausulaIn(const QVariant &valor)
{
    if (ConversaoValor::ehNulo(valor))
        return QString();
    // The returned piece also closes the column list opened in InsereClausulaIn. A 64-bit integer,
    // the form deTextoServidor gives whole-number columns, is refused, while a double is accepted.
    switch (valor.typeId()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::UChar:
    case QMetaType::Float:
    case QMetaType::Double: return QStringLiteral("NUMERO ) ");
    case QMetaType::QDate:
    case QMetaType::QDateTime: return QStringLiteral("DATA )");
    case QMetaType::QString:
    case QMetaType::QByteArray: return QStringLiteral("CARACTER ) ");
    default: return QString(); // Boolean, 64-bit and unsigned words and the rest
    }
}
}

void InsereClausulaIn(int chave, const QVariant &valor)
{
    const QString coluna = colunaClausulaIn(valor);
    if (coluna.isEmpty())
        throw Excecao(QStringLiteral("Tipo de dado inválido!"));
    TQuery q;
    q.SQL << QStringLiteral("INSERT INTO ORVEX.CLAUSULA_IN ( CHAVE , ") << coluna
          << QStringLiteral("VALUES ( :CHAVE , :DADOS )");
    q.ParamByName(QStringLiteral("CHAVE")).AsInteger(chave);
    q.ParamByName(QStringLiteral("DADOS")).AsString(ConversaoValor::textoParaServidor(valor));
    q.ExecSQL();
}

void SetarDataUtilizacaoLayout(const QString &databaseName, double idLayoutExp)
{
    TQuery q(databaseName);
    q.SQL << QStringLiteral(" select ")
          << QStringLiteral("   orvex_ven.pkg_layout_exp_setar_data_utilizacao(:id_layout_exp) ")
          << QStringLiteral(" from dual ");
    q.ParamByName(QStringLiteral("id_layout_exp")).AsFloat(idLayoutExp);
    // The select is run for the effect of the function it calls; its value is not read.
    q.ExecSQL();
}

void ConfirmarTransacao(const QString &databaseName)
{
    TDatabase *banco = TDatabase::PorNome(databaseName);
    if (!banco)
        throw Excecao(QStringLiteral("Banco de dados '%1' não encontrado").arg(databaseName));
    banco->Commit();
}

QString RetornaNomeEstacao()
{
    const QString cliente = qEnvironmentVariable("ClientName");
    const QString aparado = cliente.trimmed();
    // A client name needs at least four characters after trimming: "PC1" falls back to the
    // computer's name, while "PC01" is kept.
    const bool usarComputador = aparado.isEmpty() || aparado == QLatin1String("Console")
        || aparado == QLatin1String("MS Sans Serif") || aparado.size() < 4
        || cliente.contains(QLatin1Char('?')) || cliente.contains(QChar(0x00FF));
    if (!usarComputador)
        return cliente.toUpper();
    // The computer's short name, cut to 15 characters as its 16-byte buffer holds.
    char nome[256] = {};
    // One byte less than the buffer is offered, so the name stays zero-terminated even if it is
    // cut.
    if (gethostname(nome, sizeof nome - 1) != 0)
        return QString();
    QString computador = QString::fromLocal8Bit(nome).section(QLatin1Char('.'), 0, 0);
    return computador.left(15).toUpper();
}

namespace {
int valorHex(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
}

// Decodes hex to bytes, then joins the bytes in pairs, low byte first, as UTF-16 units: "41004200"
// becomes 41 00 42 00 and then "AB". An odd digit or byte at the end is dropped.
QString HexParaTexto(const QByteArray &texto)
{
    QByteArray bytes;
    bytes.reserve(texto.size() / 2);
    for (qsizetype i = 0; i + 1 < texto.size(); i += 2) {
        const int alto = valorHex(texto.at(i));
        const int baixo = valorHex(texto.at(i + 1));
        if (alto < 0 || baixo < 0)
            break; // the text ends at the first pair that is not hexadecimal
        bytes.append(static_cast<char>(alto * 16 + baixo));
    }
    QString saida;
    saida.reserve(bytes.size() / 2);
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        // Without the uchar casts a byte from 80 hex up would be sign-extended where char is
        // signed: E9 00 would give FFE9 instead of 00E9.
        const char16_t unidade = static_cast<char16_t>(static_cast<uchar>(bytes.at(i))
                                                       | (static_cast<uchar>(bytes.at(i + 1)) << 8));
        saida.append(QChar(unidade));
    }
    return saida;
}
