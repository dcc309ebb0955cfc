/*
 * Turns the constants of MensagensErro into one fixed table of codes, descriptions and sample
 * readings, and offers it as a query and as a report. linhas() holds the table, prepararConsulta
 * writes a statement that selects those same rows back from bound parameters, and montarRelatorio
 * copies the rows of that statement into a report. Between the last two the caller has to open the
 * query, since neither of them does.
 */
#include "ListaErros.h"

#include "MensagensErro.h"
#include "Relatorio.h"
#include "TQuery.h"

#include <QCoreApplication>

namespace ListaErros {

namespace {

const QString kTagsZeros = QStringLiteral("CB1_Balanza = 0000000000000000000000 Peso = 12345g");
const QString kTagsSemPeso = QStringLiteral("CB1_Balanza = CCCCCCCCCSSSSSSSSSSTPP Peso = 00000g");
const QString kTags = QStringLiteral("CB1_Balanza = CCCCCCCCCSSSSSSSSSSTPP Peso = 12345g");
const QString kLeitura = QStringLiteral("CCCCCCCCCSSSSSSSSSSTPP%12345g");

// The description as the table shows it: the message without "ERROR_nnnn: ".
QString semCodigo(const QString &mensagem)
{
    // The prefix is twelve characters: "ERROR_" (6), four digits, a colon and a space.
    // "ERROR_0008: Peso abaixo do permitido" becomes "Peso abaixo do permitido". A message with a
    // prefix of another length would be cut in the wrong place.
    return mensagem.mid(12);
}

// The order written here is the order shown, because prepararConsulta numbers the rows by their
// index. Samples differ from the common pair only where the error shows in the reading itself:
// zeros for the pre-label, a zero weight, no weight part, or 00 pieces. Rows with {} have no
// sample.
QVector<Linha> montar()
{
    using namespace MensagensErro;
    QVector<Linha> l{
        {"ERROR_0001", semCodigo(ERROR_0001), kTagsZeros, QStringLiteral("0000000000000000000000%12345g")},
        {"ERROR_0002", semCodigo(ERROR_0002), kTagsSemPeso, QStringLiteral("CCCCCCCCCSSSSSSSSSSTPP%00000g")},
        {"ERROR_0003", semCodigo(ERROR_0003), kTags, kLeitura},
        {"ERROR_0004", semCodigo(ERROR_0004), kTags, kLeitura},
        {"ERROR_0005", semCodigo(ERROR_0005), kTags, kLeitura},
        {"ERROR_0006", semCodigo(ERROR_0006), kTags, QStringLiteral("CCCCCCCCCSSSSSSSSSSTPP")},
        {"ERROR_0007", semCodigo(ERROR_0007), kTags, kLeitura},
        {"ERROR_0008", semCodigo(ERROR_0008), kTags, kLeitura},
        {"ERROR_0009", semCodigo(ERROR_0009), kTags, kLeitura},
        // This one keeps its code in the description, as the operators' printed tables have it.
        {"ERROR_0010", ERROR_0010, kTags, QStringLiteral("CCCCCCCCCSSSSSSSSSST00%12345g")},
        {"ERROR_0011", semCodigo(ERROR_0011), {}, {}},
        {"ERROR_0012", semCodigo(ERROR_0012), {}, {}},
        {"ERROR_0013", semCodigo(ERROR_0013), {}, {}},
        {"ERROR_0014", semCodigo(ERROR_0014), {}, {}},
        {"ERROR_0015", semCodigo(ERROR_0015), {}, {}},
        {"ERROR_0016", semCodigo(ERROR_0016), {}, {}},
        {"ERROR_0017", semCodigo(ERROR_0017), {}, {}},
        {"ERROR_0018", semCodigo(ERROR_0018), {}, {}},
        {"ERROR_0019", semCodigo(ERROR_0019), {}, {}},
        // The table's own wording, not the message's.
        {"ERROR_0020", QStringLiteral("Caixa selecionada para Coleta de Amostra."), {}, {}},
        {"ERROR_0021", QStringLiteral("O.P já atingiu a quantidade de peso programada para este produto."), {}, {}},
        {"ERROR_0022", semCodigo(ERROR_0022), {}, {}},
        // The suppliers' own failures, which the station records too.
        {"ERROR_0023", semCodigo(ERROR_0023), {}, {}},
        {"ERROR_0024", semCodigo(ERROR_0024), {}, {}},
        {"ERROR_0025", semCodigo(ERROR_0025), {}, {}},
        {"ERROR_0026", semCodigo(ERROR_0026), {}, {}},
        {"ERROR_0027", semCodigo(ERROR_0027), {}, {}},
    };
    // These messages supply their own code: left(10) of "ERROR_9992: ..." is "ERROR_9992". The
    // list is kept by hand, so a constant added to MensagensErro appears in the table only once it
    // is added here or above.
    for (const QString &m : {ERROR_9992, ERROR_9993, ERROR_9994, ERROR_9995, ERROR_9996, ERROR_9997, ERROR_9998, ERROR_9999})
        l.append({m.left(10), semCodigo(m), {}, {}});
    return l;
}

} // namespace

const QVector<Linha> &linhas()
{
    // Built on the first call, when the string constants it copies from have been initialised,
    // unless that call comes from another file's static initialiser. The reference returned stays
    // valid while the program runs.
    static const QVector<Linha> tabela = montar();
    return tabela;
}

// Replaces the whole statement and binds its values, so it can be called again on the same query.
// The query is left closed.
void prepararConsulta(TQuery &consulta)
{
    const QVector<Linha> &tabela = linhas();
    consulta.Close();
    consulta.SQL.clear();
    consulta.SQL << QStringLiteral("select CODIGO, DESCRICAO, LABEL1, LABEL2 from (");
    for (int i = 0; i < tabela.size(); ++i) {
        // The second arg() fills each %2 with the row index. Row 1 gives "union all select 1
        // ORDEM, cast(:codigo1 as varchar) CODIGO, ...", while row 0 has no "union all". The casts
        // give the parameters a text type in the select list.
        consulta.SQL << QStringLiteral("%1select %2 ORDEM, cast(:codigo%2 as varchar) CODIGO, cast(:descricao%2 as varchar) DESCRICAO,"
                                       " cast(:label1_%2 as varchar) LABEL1, cast(:label2_%2 as varchar) LABEL2 from dual")
                            .arg(i == 0 ? QString() : QStringLiteral("union all "))
                            .arg(i);
    }
    // A union promises no row order, so the index is sorted on explicitly. It stays inside the
    // subquery and is not among the four columns returned.
    consulta.SQL << QStringLiteral(") lista order by ORDEM");
    // Binding comes after the text is complete, as the names must match the ones written into it.
    // Values are bound because some descriptions hold an apostrophe ("tag's"), which would end a
    // quoted literal.
    for (int i = 0; i < tabela.size(); ++i) {
        const QString n = QString::number(i);
        consulta.ParamByName(QStringLiteral("codigo") + n).AsString(tabela[i].codigo);
        consulta.ParamByName(QStringLiteral("descricao") + n).AsString(tabela[i].descricao);
        consulta.ParamByName(QStringLiteral("label1_") + n).AsString(tabela[i].label1);
        consulta.ParamByName(QStringLiteral("label2_") + n).AsString(tabela[i].label2);
    }
}

void montarRelatorio(TQuery &consulta, Relatorio &relatorio)
{
    relatorio.titulo = QCoreApplication::translate("ListaErros", "Tabela de Erros PLC/ERP");
    // The letters explained here are those of kTags and kLeitura; change them together.
    relatorio.linhasCabecalho = {
        QCoreApplication::translate("ListaErros", "Exemplos de leitura: C = dígito do código do produto, S = dígito da "
                                                  "pré-etiqueta,"),
        QCoreApplication::translate("ListaErros", "T = tipo, P = dígito da quantidade de peças")};
    // The descriptions stay as the line's rows and replies carry them.
    relatorio.colunas = {{QCoreApplication::translate("ListaErros", "Código"), 75},
                         {QCoreApplication::translate("ListaErros", "Descrição"), 260},
                         {QCoreApplication::translate("ListaErros", "Leitura PLC (tags)"), 260, Qt::AlignLeft, true},
                         {QCoreApplication::translate("ListaErros", "Leitura PLC (texto)"), 175, Qt::AlignLeft, true}};
    // Emptied first, so filling the same report twice does not double its rows.
    relatorio.linhas.clear();
    // Starts from the first row wherever the cursor was left. The cells must follow the order of
    // colunas above.
    for (consulta.First(); !consulta.Eof(); consulta.Next()) {
        relatorio.linhas << QStringList{consulta.FieldByName(QStringLiteral("CODIGO")).AsString(),
                                        consulta.FieldByName(QStringLiteral("DESCRICAO")).AsString(),
                                        consulta.FieldByName(QStringLiteral("LABEL1")).AsString(),
                                        consulta.FieldByName(QStringLiteral("LABEL2")).AsString()};
    }
}

} // namespace ListaErros
