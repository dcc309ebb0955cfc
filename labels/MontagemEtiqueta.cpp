/*
 * Builds a label from a layout's row and prints it. ImprimirEtiqueta reads the header and takes
 * one of two paths: a template layout hands its parameters to ImprimirEtiquetaZPL, while a
 * field-list layout runs its statement, wraps it in a second select made from the layout's fields
 * and turns the result into a print file or Unicode text. Both paths take their bind values from
 * the table in entradas and keep answers that hold for the run in contexto.leituras. On the
 * field-list path contexto.impressaoUnicode, set while the fields are read, decides how the label
 * is sent.
 */
#include "MontagemEtiqueta.h"

#include "AbortoEtiqueta.h"
#include "CampoLayout.h"
#include "ComandoSql.h"
#include "ConversaoValor.h"
#include "EtiquetaZPL.h"
#include "Excecao.h"
#include "FormatoLocal.h"
#include "Impressora.h"
#include "LeiturasDaCorrida.h"
#include "Rotinas.h"
#include "TEtiqueta.h"
#include "TParametrosEtiquetaList.h"
#include "TQuery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <mutex>
#include <optional>
#include <vector>

namespace {

// Guards both observers below, which are set through MontagemEtiquetaTeste and may be read by
// label threads at the same time.
std::mutex g_travaObservador;
std::function<void(const QString &)> g_observadorCancelamento;
std::function<void(const QString &)> g_observadorArquivo;

// gancho comes by reference so that it is read under the lock. The copy is called after the lock
// is released: an observer that sets another observer would otherwise block on the mutex its own
// thread holds.
void notificar(const std::function<void(const QString &)> &gancho, const QString &texto)
{
    std::function<void(const QString &)> observador;
    {
        std::lock_guard<std::mutex> trava(g_travaObservador);
        observador = gancho;
    }
    if (observador)
        observador(texto);
}

// The observer is told first, so it learns the reason even when the cancelling itself raises.
void cancelarCaixa(ContextoMontagem &contexto, const QString &motivo)
{
    notificar(g_observadorCancelamento, motivo);
    contexto.cancelarCaixa(motivo);
}

// The layout's row, templates included: a template layout prints from the same row.
struct Cabecalho {
    // Stays False in the empty header that lerCabecalho returns for an unknown id;
    // ImprimirEtiqueta tests it before using the rest.
    bool existe = false;
    QString id; // ID_LAYOUT_EXP as the messages show it
    QString descricao;
    QString sql;
    bool inativo = false;
    // 1 selects the template path, anything else the field list; a NULL in the table is read as 0.
    qint64 novoLayout = 0;
    ModeloEtiquetaZPL modelo;
};

// Reads in one statement what both kinds of layout need, so the kind can be decided afterwards
// without a second read.
Cabecalho lerCabecalho(const QString &dataBaseName, double idLayout)
{
    TQuery q(dataBaseName);
    q.SQL << QStringLiteral("SELECT L.ID_LAYOUT_EXP, L.DESCRICAO, L.PREFIXO, L.EXTENSAO, L.TIPO, L.ID_IDIOMA, L.SQL,")
          << QStringLiteral("       L.ATIVO, COALESCE(L.NOVO_LAYOUT, 0) NOVO_LAYOUT,")
          << QStringLiteral("       L.LAYOUT_ETIQUETA, L.LAYOUT_ETIQUETA_300DPI, L.LAYOUT_ETIQUETA_600DPI")
          << QStringLiteral("  FROM ORVEX_VEN.LAYOUT_EXP L") << QStringLiteral(" WHERE L.ID_LAYOUT_EXP = :ID_LAYOUT");
    q.ParamByName(QStringLiteral("ID_LAYOUT")).AsFloat(idLayout);
    q.Open();
    if (q.IsEmpty())
        return {};
    Cabecalho c;
    c.existe = true;
    c.id = q.FieldByName(QStringLiteral("ID_LAYOUT_EXP")).AsString();
    c.descricao = q.FieldByName(QStringLiteral("DESCRICAO")).AsString();
    c.sql = q.FieldByName(QStringLiteral("SQL")).AsString();
    c.inativo = LayoutInativo(q.FieldByName(QStringLiteral("ATIVO")));
    c.novoLayout = q.FieldByName(QStringLiteral("NOVO_LAYOUT")).AsInteger();
    c.modelo = {c.sql, q.FieldByName(QStringLiteral("LAYOUT_ETIQUETA")).AsString(),
                q.FieldByName(QStringLiteral("LAYOUT_ETIQUETA_300DPI")).AsString(),
                q.FieldByName(QStringLiteral("LAYOUT_ETIQUETA_600DPI")).AsString()};
    return c;
}

// An unknown layout is also an answer and is kept: a layout created later is seen only by a
// request with new LeiturasDaCorrida.
Cabecalho cabecalhoDaCorrida(ContextoMontagem &contexto, double idLayout)
{
    return contexto.leituras.lembrar<Cabecalho>(LeiturasDaCorrida::chave("layout_exp", idLayout),
                                                [&] { return lerCabecalho(contexto.banco, idLayout); });
}

// A day count of 0 is a date the request never set.
QVariant dataOuNulo(const TDateTime &d)
{
    return d.dias() == 0 ? QVariant() : QVariant(d.paraQDateTime());
}

// ---------------------------------------------------------------------------------------------
// Bind values taken from the request.

// Which layouts and labels take an entry.
enum Uso { Ambos, SoModelo, SoModeloInterna, ExcetoModeloInterna };

// One bind parameter a layout statement may use: its name, the type code it is bound under, which
// labels take it and how its value is found.
struct Entrada {
    const char *nome;
    quint8 tipo;
    Uso uso;
    std::function<QVariant()> valor; // asked only for parameters the statement holds
};

// The company of the label: the line's when the request names a line, else the request's.
// Field-list layouts also fall back to the request's when the line has none.
QVariant empresaDaEtiqueta(LeiturasDaCorrida &leituras, const TEtiqueta &e, bool modelo)
{
    if (e.idLinhaProducao == 0)
        return e.codigoEmpresa;
    // Kept per production line, so the table is read once for all labels of the line. An empty
    // company is kept as well.
    const QVariant daLinha = leituras.lembrar<QVariant>(
        LeiturasDaCorrida::chave("linha_producao.codigo_empresa", e.idLinhaProducao), [&e] {
            return RetornaValorCampo(QStringLiteral("ORVEX_PCP.LINHA_PRODUCAO"), QStringLiteral("CODIGO_EMPRESA"),
                                     QStringLiteral("ID_LINHA_PRODUCAO"), e.idLinhaProducao);
        });
    if (!modelo && TextoValorEtiqueta(daLinha).isEmpty())
        return e.codigoEmpresa;
    return daLinha;
}

// In the order in which template layouts add them.
std::vector<Entrada> entradas(const ContextoMontagem &contexto, bool modelo)
{
    using namespace TipoDadoEtiqueta;
    // The returned functions outlive this call. e and leituras are references to objects that
    // contexto refers to, so capturing them by reference holds as long as those objects do;
    // internas is a local number and has to be captured by value.
    const TEtiqueta &e = contexto.etiqueta;
    const int internas = contexto.quantidadeEtiquetasInternas;
    LeiturasDaCorrida &leituras = contexto.leituras;
    const auto empresa = [&leituras, &e, modelo] { return empresaDaEtiqueta(leituras, e, modelo); };
    std::vector<Entrada> lista{
        {"ID_LOTE_ENTRADA", Real, Ambos, [&e] { return e.idLoteEntrada; }},
        {"NUMERO_CAIXA", Texto, Ambos, [&e] { return QVariant(e.numeroCaixa); }},
        {"ID_IDIOMA", Real, Ambos, [&e] { return e.idIdioma; }},
        {"MAQUINA", Texto, Ambos,
         [&leituras] {
             // The key carries no station name, since one set of answers serves a single
             // workstation.
             return leituras.lembrar<QVariant>(QStringLiteral("parametro_balanca.maquina"), [] {
                 return RetornaValorCampo(QStringLiteral("ORVEX_PCP.PARAMETRO_BALANCA"),
                                          QStringLiteral("ID_PARAMETRO_BALANCA"), QStringLiteral("upper(ESTACAO)"),
                                          RetornaNomeEstacao().toUpper());
             });
         }},
        {"DATA_IMPRESSA", DataHora, Ambos, [&e] { return dataOuNulo(e.dataImpressa); }},
        {"DATA_PRODUCAO", DataHora, Ambos, [&e] { return dataOuNulo(e.dataProducao); }},
        {"DATA", DataHora, SoModelo, [&e] { return dataOuNulo(e.dataProducao); }},
        {"PESO", Real, Ambos, [&e] { return QVariant(e.pesoLiquido); }},
        {"NUMERO_LOTE", Real, Ambos, [&e] { return QVariant(e.numeroLote); }},
        {"DATA_VALIDADE", modelo ? DataHora : Data, Ambos, [&e] { return dataOuNulo(e.dataValidade); }},
        {"QUANTIDADE", Real, Ambos, [&e] { return QVariant(e.qtdPC); }},
        {"CODIGO_PRODUTO", Texto, Ambos, [&e] { return QVariant(e.codigoProduto); }},
        {"TARA_CAIXA", Real, Ambos, [&e] { return QVariant(e.taraCaixa); }},
        {"TARA_EMBALAGEM", Real, Ambos, [&e] { return QVariant(e.taraEmbalagem); }},
        {"PESO_BRUTO", Real, Ambos, [&e] { return QVariant(e.pesoBruto); }},
        {"PESO_LIQUIDO", Real, Ambos, [&e] { return QVariant(e.pesoLiquido); }},
        {"SEQUENCIAL_PRODUTO", Real, Ambos, [&e] { return QVariant(e.sequencialProduto); }},
        {"CODIGO_EMPRESA", Real, Ambos, empresa},
        // A template's internal label uses EMPRESA for its product code instead (below).
        {"EMPRESA", Real, ExcetoModeloInterna, empresa},
        {"CLIENTE", Real, Ambos, [&e] { return e.codigoCliente; }},
        {"CODIGO_FABRICA", Texto, Ambos, [&e] { return QVariant(e.codigoFabricaCodBar); }},
        {"PRODUTO_SIMILAR", Texto, Ambos, [&e] { return e.codigoProdutoSimilar; }},
        {"SEQUENCIAL_PRODUTO_SIMILAR", Real, Ambos, [&e] { return e.sequencialProdutoSimilar; }},
        {"ID_CARCACA_PESAGEM", Real, Ambos, [&e] { return e.idCarcacaPesagem; }},
        {"CRACHA", Texto, Ambos, [&e] { return QVariant(e.cracha); }},
        {"DATA_ABATE", DataHora, Ambos, [&e] { return e.dataAbate; }},
        {"EMPRESA_CONECTADA", Real, Ambos,
         [&leituras] {
             return QVariant(leituras.lembrar<int>(QStringLiteral("empresa_conectada"), [] { return RetornaEmpresa(); }));
         }},
        {"ID_PALLET", Real, Ambos, [&e] { return e.idPallet; }},
        {"ID_GANCHEIRA", Real, Ambos, [&e] { return e.idGancheira; }},
        {"BANDA", Inteiro, Ambos, [&e] { return QVariant(e.banda); }},
        {"RASTREABILIDADE", Texto, SoModelo, [&e] { return QVariant(e.rastreabilidade); }},
        {"ID_TABELA_PCP", Real, SoModelo, [&e] { return e.idTabelaPcp; }},
        {"ID_ITEM_TABELA_PCP", Real, SoModelo, [&e] { return e.idItemTabelaPcp; }},
        {"REPRESENTANTE", Inteiro, SoModeloInterna, [internas] { return QVariant(internas); }},
        {"QUANTIDADE_ETIQUETAS", Inteiro, SoModeloInterna, [internas] { return QVariant(internas); }},
        {"EMPRESA", Texto, SoModeloInterna, [&e] { return QVariant(e.codigoProduto); }},
        {"CODIGO_BARRA", Texto, SoModeloInterna, [&e] { return QVariant(e.codigoBarrasEtiquetaInterna); }},
    };
    // A template's internal label drops the company entry for EMPRESA and keeps the one with the
    // product code; every other label does the reverse. The name therefore remains once in the
    // list, with one type. With modelo False the template-only entries, such as DATA, go too.
    const bool modeloInterna = modelo && e.etiquetaInterna;
    std::erase_if(lista, [&](const Entrada &x) {
        switch (x.uso) {
        case Ambos: return false;
        case SoModelo: return !modelo;
        case SoModeloInterna: return !modeloInterna;
        case ExcetoModeloInterna: return modeloInterna;
        }
        return false;
    });
    return lista;
}

// Adds the request's values whose names occur in the layout's statement, ignoring case, and then
// the caller's additional ones. These are added without looking at the statement, since they may
// fill placeholders only.
void montarParametrosModelo(TParametrosEtiquetaList &lista, const ContextoMontagem &contexto, const QString &sql)
{
    const QStringList nomes = ComandoSql::obter(sql)->nomes;
    for (const Entrada &x : entradas(contexto, true)) {
        const QString nome = QString::fromLatin1(x.nome);
        // The name is tested before x.valor() is called, because some entries read the database to
        // get their value.
        if (nomes.contains(nome, Qt::CaseInsensitive))
            lista.Add(new TParametrosEtiqueta{nome, x.valor(), x.tipo});
    }
    for (const auto &[nome, valor] : contexto.etiqueta.parametrosAdicionais)
        lista.Add(new TParametrosEtiqueta{nome, valor, TipoDadoEtiqueta::Texto});
}

// Numbers and booleans convert directly, dates become their TDateTime day count, and other values
// are read as text in the local number format. Text that is no number raises, so it never binds as
// zero.
double comoReal(const QVariant &v)
{
    if (ConversaoValor::ehNumero(v) || v.typeId() == QMetaType::Bool)
        return v.toDouble();
    if (v.typeId() == QMetaType::QDate)
        return TDateTime::deQDate(v.toDate()).dias();
    if (v.typeId() == QMetaType::QDateTime)
        return TDateTime::deQDateTime(v.toDateTime()).dias();
    double d = 0;
    if (!FormatoLocal::atual().TryStrToFloat(v.toString(), d))
        throw Excecao(QStringLiteral("'%1' não é um valor numérico válido").arg(v.toString()));
    return d;
}

// A number is taken as a day count, the reverse of comoReal. Text is read as a date in the local
// format and gives no time of day.
TDateTime comoDataHora(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return TDateTime::deQDate(v.toDate());
    if (v.typeId() == QMetaType::QDateTime)
        return TDateTime::deQDateTime(v.toDateTime());
    if (ConversaoValor::ehNumero(v))
        return TDateTime(v.toDouble());
    bool ok = false;
    const QDate d = FormatoLocal::atual().StrToDate(v.toString().trimmed(), &ok);
    if (!ok)
        throw Excecao(QStringLiteral("'%1' não é uma data válida").arg(v.toString()));
    return TDateTime::deQDate(d);
}

// The parameter gets its type even when its value is null.
void vincular(TParam &p, quint8 tipo, const QVariant &v)
{
    using namespace TipoDadoEtiqueta;
    const bool vazio = ConversaoValor::ehNulo(v);
    switch (tipo) {
    case Real: p.AsFloat(vazio ? 0.0 : comoReal(v)); break;
    // llround rounds halves away from zero: 2.5 binds 3 and -2.5 binds -3.
    case Inteiro: p.AsInteger(vazio ? 0 : static_cast<qint64>(std::llround(comoReal(v)))); break;
    case Data: p.AsDate(vazio ? QDate() : comoDataHora(v).data()); break;
    case DataHora: p.AsDateTime(vazio ? TDateTime() : comoDataHora(v)); break;
    default: p.AsString(TextoValorEtiqueta(v)); break;
    }
    if (vazio)
        p.Clear();
}

// Binds straight into the query, before it is opened. Names the statement does not hold are passed
// over, and their values are not asked for.
void vincularParametrosLista(TQuery &q, const ContextoMontagem &contexto)
{
    const QStringList nomes = ComandoSql::obter(q.SQL.join(QLatin1Char('\n')))->nomes;
    for (const Entrada &x : entradas(contexto, false)) {
        const QString nome = QString::fromLatin1(x.nome);
        if (nomes.contains(nome, Qt::CaseInsensitive))
            vincular(q.ParamByName(nome), x.tipo, x.valor());
    }
}

// ---------------------------------------------------------------------------------------------
// Template layouts.

bool imprimirModelo(ContextoMontagem &contexto, const Cabecalho &cabecalho, double id)
{
    const TEtiqueta &e = contexto.etiqueta;
    try {
        TParametrosEtiquetaList lista;
        montarParametrosModelo(lista, contexto, cabecalho.sql);
        // Read once per run and passed on, so ImprimirEtiquetaZPL need not look up the station for
        // each label.
        const QString resolucao = contexto.leituras.lembrar<QString>(QStringLiteral("resolucao_impressora"),
                                                                     [] { return ResolucaoImpressoraEstacao(); });
        return ImprimirEtiquetaZPL(lista, e.portaImpressora, e.sqlFixaImpressao, cabecalho.modelo, resolucao, id);
    } catch (const std::exception &erro) {
        contexto.mostrarMensagem(MensagemDaExcecao(erro), 20, true);
        return false;
    }
}

// ---------------------------------------------------------------------------------------------
// Field-list layouts.

const int kMaximoRenomeacoes = 11;

// A print file left by an earlier label (a crash, a busy printer) is kept; this label takes a
// name with the time of day.
QString nomeArquivoImpressao(const QString &numeroCaixa)
{
    QString pasta = QDir::tempPath();
    if (pasta.isEmpty())
        pasta = QStringLiteral("/tmp");
    pasta += QStringLiteral("/ORVEX/");
    QDir().mkpath(pasta);
    const QString base = pasta + QStringLiteral("etiqueta_") + numeroCaixa;
    QString nome = base;
    // The time is appended to base, not to nome, so the name does not grow with each attempt. Box
    // 123 gives "etiqueta_123" first, then that name followed by day, month, year, hours, minutes
    // and seconds. After eleven renames that all hit existing files the label is aborted.
    for (int renomeacoes = 0; QFileInfo::exists(nome); ++renomeacoes) {
        if (renomeacoes == kMaximoRenomeacoes)
            throw AbortoEtiqueta();
        nome = base + FormatoLocal::atual().FormatDateTime(QStringLiteral("DDMMYY_HH_NN_SS"), QDateTime::currentDateTime());
    }
    return nome;
}

// The line a column belongs to: its alias up to the suffix that tells duplicates apart.
QString chaveLinha(const QString &coluna)
{
    // "LINHA1_2" gives "LINHA1", and so does "LINHA1" itself, so both columns end up on the same
    // printed line.
    const qsizetype sublinhado = coluna.indexOf(QLatin1Char('_'));
    return sublinhado < 0 ? coluna : coluna.left(sublinhado);
}

// The print file of one label, created or emptied by the constructor. Opening, writing and
// flushing raise on failure, so a file cut short is not taken for a finished one.
class ArquivoImpressao {
public:
    explicit ArquivoImpressao(const QString &nome) : m_arquivo(nome)
    {
        if (!m_arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw Excecao(ComTextoDoSistema(QStringLiteral("Não foi possível criar o arquivo de impressão ") + nome,
                                            m_arquivo.errorString()));
    }
    void escreverLinha(const QString &linha)
    {
        // Written in the system code page, the same one ImprimirArquivoPorta assumes when it reads
        // the file back.
        if (m_arquivo.write(linha.toLocal8Bit() + QByteArrayLiteral("\r\n")) < 0)
            throw Excecao(ComTextoDoSistema(QStringLiteral("Não foi possível gravar o arquivo de impressão ")
                                                + m_arquivo.fileName(),
                                            m_arquivo.errorString()));
    }
    void fechar()
    {
        // QFile buffers its writes, so a full disk may show only here; close alone would not
        // report it to the caller.
        if (!m_arquivo.flush())
            throw Excecao(ComTextoDoSistema(QStringLiteral("Não foi possível gravar o arquivo de impressão ")
                                                + m_arquivo.fileName(),
                                            m_arquivo.errorString()));
        m_arquivo.close();
    }

private:
    QFile m_arquivo;
};

// A field-list layout's statement is the plant's own configuration: what it gives is printed
// as it is, printer commands included (stored layouts build whole labels there). Values the
// station substitutes into a template layout's placeholders are escaped instead (EtiquetaZPL).
QString textoDaColuna(const TField &campo, bool unicode)
{
    // For a Unicode column the value is handed to HexParaTexto as bytes; other columns are used as
    // the query gives them.
    const QString texto = campo.AsString();
    return unicode ? HexParaTexto(texto.toLocal8Bit()) : texto;
}

// Joins neighbouring columns with the same line key and writes a line when the key changes.
// Columns LINHA1, LINHA1_2 and LINHA2 holding "A", "B" and "C" give the lines "AB" and "C". Only
// neighbours are joined: a key that comes back after another one starts a new line.
void gravarLinhas(ArquivoImpressao &arquivo, TQuery &q)
{
    const auto gravar = [&](const QString &linha) { arquivo.escreverLinha(linha.trimmed()); };
    for (q.First(); !q.Eof(); q.Next()) {
        QString linha;
        QString chaveAnterior;
        for (int i = 0; i < q.FieldCount(); ++i) {
            const TField campo = q.Fields(i);
            const QString chave = chaveLinha(NomeColunaLayout(campo.FieldName()));
            // Without the test on i the first column would differ from the empty key and write a
            // blank line ahead of each row.
            if (i > 0 && chave != chaveAnterior) {
                gravar(linha);
                linha.clear();
            }
            linha += textoDaColuna(campo, false);
            chaveAnterior = chave;
        }
        // The last line of the row has no following key to trigger it, so it is written here.
        gravar(linha);
    }
}

// Joins all columns of all rows without separators or trimming, unlike gravarLinhas. The alias
// decides column by column, so plain text and Unicode columns can be mixed in one label.
QString textoUnicode(TQuery &q)
{
    QString texto;
    for (q.First(); !q.Eof(); q.Next()) {
        for (int i = 0; i < q.FieldCount(); ++i) {
            const TField campo = q.Fields(i);
            const bool unicode = NomeColunaLayout(campo.FieldName()).contains(QLatin1String("UNICODE"));
            texto += textoDaColuna(campo, unicode);
        }
    }
    return texto;
}

// Lists each parameter with the value it was bound to, so that the operator can see which one left
// the statement without rows. The values are read back from the query, not from the request.
QString mensagemSemLinhas(TQuery &dados, const QString &id)
{
    const QStringList nomes = ComandoSql::obter(dados.SQL.join(QLatin1Char('\n')))->nomes;
    QString mensagem = QStringLiteral("Etiqueta não impressa, faça a pesagem novamente.Layout (") + id
        + QStringLiteral(") ! Parametros: ");
    for (const QString &nome : nomes) {
        const TParam &p = dados.ParamByName(nome);
        mensagem += nome + QStringLiteral(" = ") + TextoValorEtiqueta(p.Value()) + QLatin1Char('\r');
    }
    return mensagem + QStringLiteral("Total parametros: ") + QString::number(nomes.size());
}

// The layout's fields in the order of their records and of their places in them.
std::vector<CampoLayout> lerCampos(const QString &db, double id)
{
    TQuery campos(db);
    campos.SQL << QStringLiteral("SELECT r.ordem ordem_registro, l.ID_LAYOUT_EXP_CAMPO, l.ID_LAYOUT_EXP_REGISTRO, l.ORDEM,")
               << QStringLiteral("       l.TIPO, l.FORMATO, l.TAMANHO, l.CONTEUDO, l.NOME, l.ELIMINA_ESPACO_VAZIO, r.FIXO")
               << QStringLiteral("  FROM ORVEX_VEN.LAYOUT_EXP_CAMPO l")
               << QStringLiteral("  JOIN orvex_ven.layout_exp_registro r ON r.id_layout_exp_registro = l.id_layout_exp_registro")
               << QStringLiteral(" WHERE r.id_layout_exp = :id_layout_exp") << QStringLiteral(" ORDER BY r.ordem, l.ordem");
    campos.ParamByName(QStringLiteral("id_layout_exp")).AsFloat(id);
    campos.Open();
    std::vector<CampoLayout> lidos;
    for (campos.First(); !campos.Eof(); campos.Next()) {
        CampoLayout campo;
        campo.tipo = campos.FieldByName(QStringLiteral("TIPO")).AsString();
        campo.formato = campos.FieldByName(QStringLiteral("FORMATO")).AsString();
        campo.tamanho = campos.FieldByName(QStringLiteral("TAMANHO")).AsString();
        campo.conteudo = campos.FieldByName(QStringLiteral("CONTEUDO")).AsString();
        // Comes from the record, not from the field: all fields of a record share it.
        campo.fixo = campos.FieldByName(QStringLiteral("FIXO")).AsInteger() == 1;
        campo.eliminaEspaco = campos.FieldByName(QStringLiteral("ELIMINA_ESPACO_VAZIO")).AsInteger() == 1;
        campo.ordemRegistro = static_cast<int>(campos.FieldByName(QStringLiteral("ORDEM_REGISTRO")).AsInteger());
        lidos.push_back(campo);
    }
    return lidos;
}

// The column classes depend only on the statement's text and the columns the layout names.
ColunasLayout colunasDaCorrida(ContextoMontagem &contexto, TQuery &dados, const QStringList &nomes)
{
    // The zero characters keep the parts of the key apart: without them the names "A", "BC" and
    // "AB", "C" would give the same key and one layout would get the other's columns.
    const QString chave = QStringLiteral("colunas_layout:") + dados.SQL.join(QLatin1Char('\n')) + QChar(0)
        + nomes.join(QChar(0));
    return contexto.leituras.lembrar<ColunasLayout>(chave, [&] {
        ColunasLayout colunas;
        colunas.carregar(dados, nomes);
        return colunas;
    });
}

// How far montarEImprimir got. It is filled along the way, because the caller still needs the file
// name after an error to remove the file.
struct EstadoLista {
    QString arquivo;
    bool linhasGravadas = false; // file mode: the rows are in the print file, waiting to be sent
    bool impressa = false;
};

// Runs the layout's statement, builds the outer select from its fields, runs that and writes the
// rows to the print file. In Unicode mode the text is sent from here; otherwise sending is left to
// imprimirListaCampos. dados and final belong to the caller.
void montarEImprimir(ContextoMontagem &contexto, const Cabecalho &cabecalho, double id, const QString &idTexto,
                     EstadoLista &estado, std::unique_ptr<TQuery> &dados, std::unique_ptr<TQuery> &final)
{
    const TEtiqueta &e = contexto.etiqueta;
    const QString &db = contexto.banco;
    // Set before the steps that may fail. If no free name is found it stays empty, and the files
    // of earlier labels are left alone.
    estado.arquivo = nomeArquivoImpressao(e.numeroCaixa);

    if (cabecalho.inativo) {
        contexto.mostrarMensagem(QStringLiteral("O Layout Informado(") + idTexto
                                     + QStringLiteral(") encontra-se inativo! Por favor, verifique!"),
                                 20, true);
        throw AbortoEtiqueta();
    }

    // A request with its own statement prints through this layout's fields, but with the rows of
    // that statement.
    const QString fixa = e.sqlFixaImpressao.trimmed();
    const QString sql = fixa.isEmpty() ? cabecalho.sql : fixa;
    dados = std::make_unique<TQuery>(db);
    dados->SQL << sql;
    vincularParametrosLista(*dados, contexto);
    // Opened ahead of the outer select because the column classes are taken from this query.
    dados->Open();

    const std::vector<CampoLayout> campos = contexto.leituras.lembrar<std::vector<CampoLayout>>(
        LeiturasDaCorrida::chave("layout_exp_campo", id), [&] { return lerCampos(db, id); });

    QStringList nomesColunas;
    for (const CampoLayout &campo : campos) {
        if (campo.variavel())
            nomesColunas << campo.conteudo;
    }
    const ColunasLayout colunas = colunasDaCorrida(contexto, *dados, nomesColunas);
    QString lista;
    // Each field adds its expression to lista and may switch contexto.impressaoUnicode on, so the
    // mode is settled only when the loop ends.
    for (const CampoLayout &campo : campos)
        MontarCampoLayout(contexto, campo, colunas, lista);

    // The server wants a name for the derived table; the select list does not use it.
    final = std::make_unique<TQuery>(db);
    // Expressions X and Y give "SELECT X, Y FROM (statement) LAYOUT_DADOS". When no field gives an
    // expression, a NULL column still yields one row per row of the statement, so the test for an
    // empty result keeps its meaning.
    if (!lista.isEmpty())
        final->SQL << lista + QStringLiteral("   FROM (") + sql + QStringLiteral(") LAYOUT_DADOS");
    else
        final->SQL << QStringLiteral("SELECT NULL LINHA FROM (") + sql + QStringLiteral(") LAYOUT_DADOS");
    // The outer select contains the statement and therefore its parameters; copying them gives
    // both queries the same values and types.
    for (const QString &nome : ComandoSql::obter(sql)->nomes)
        final->ParamByName(nome) = dados->ParamByName(nome);
    final->Open();

    // No rows means there is nothing to print: the box is cancelled and both flags stay False, so
    // the caller sends nothing and returns False.
    if (final->IsEmpty()) {
        const QString mensagem = mensagemSemLinhas(*dados, idTexto);
        cancelarCaixa(contexto, QStringLiteral("02-") + mensagem);
        contexto.mostrarMensagem(mensagem, 20, true);
        return;
    }

    // Created in Unicode mode too, where it stays empty and is removed by the caller.
    ArquivoImpressao arquivo(estado.arquivo);
    if (!contexto.impressaoUnicode) {
        gravarLinhas(arquivo, *final);
        arquivo.fechar();
        estado.linhasGravadas = true;
        // Provisional: imprimirListaCampos replaces it with the outcome of the sending.
        estado.impressa = true;
        return;
    }
    const QString texto = textoUnicode(*final);
    arquivo.fechar();
    try {
        // Takes the Unicode text directly, without the print file. On an error impressa stays
        // False, which is the only sign the caller gets.
        EnviarParaImpressora(texto, e.portaImpressora);
        estado.impressa = true;
    } catch (const std::exception &) {
        // the operator sees no message for a Unicode label that did not go out
    }
}

// Prints a field-list label in two parts: montarEImprimir prepares it, then the finishing steps
// record the layout's use, send the file, remove it and reset the Unicode flag. An error caught in
// the first part does not skip the second.
bool imprimirListaCampos(ContextoMontagem &contexto, const Cabecalho &cabecalho, double id)
{
    const TEtiqueta &e = contexto.etiqueta;
    const QString idTexto = FormatoLocal::atual().FloatToStr(id);
    EstadoLista estado;
    std::exception_ptr pendente;
    {
        // The inner block ends before the file is sent, so both queries are released and not held
        // while a printer is slow to answer.
        std::unique_ptr<TQuery> dados, final;
        try {
            montarEImprimir(contexto, cabecalho, id, idTexto, estado, dados, final);
        } catch (const std::exception &erro) {
            // With both flags False the sending below is passed over and the label counts as not
            // printed.
            estado.impressa = false;
            estado.linhasGravadas = false;
            const QString mensagem = QStringLiteral("Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !\r")
                + cabecalho.id + QStringLiteral(" - ") + cabecalho.descricao + QStringLiteral("!\r\r")
                + MensagemDaExcecao(erro);
            // Showing the message or cancelling the box may raise as well. That error is kept in
            // pendente and raised again only after the file and the flag have been dealt with.
            try {
                contexto.mostrarMensagem(mensagem, 9, true);
                cancelarCaixa(contexto, QStringLiteral("03-") + mensagem);
            } catch (...) {
                // the finishing steps still run; the error then ends the run
                pendente = std::current_exception();
            }
        }
    }

    // Recorded whether or not the label was built; id 0 stands for no layout.
    if (id != 0)
        SetarDataUtilizacaoLayout(contexto.banco, id);
    // The slaughter record is marked only for a request that asks for it and carries a badge that
    // is not blank.
    if (e.setaImpressaoClassificacaoFinalRastreabilidade && !e.cracha.trimmed().isEmpty())
        contexto.marcarRegistroAbate();
    // Unicode labels have already been sent and have no rows in the file.
    if (!contexto.impressaoUnicode && estado.linhasGravadas) {
        const AvisoImpressao aviso = contexto.mostrarMensagem;
        // The two functions report in opposite ways: the spooler one returns 0 on success, the
        // port one True on failure. The empty name sends the job to the default printer, so
        // portaImpressora plays no part there.
        if (e.usaSpoolImpressora)
            estado.impressa = ImprimirArquivoSpooler(estado.arquivo, QString(), aviso) == 0;
        else
            estado.impressa = !ImprimirArquivoPorta(estado.arquivo, e.portaImpressora, aviso);
        if (!estado.impressa)
            cancelarCaixa(contexto, QStringLiteral("04-Falha na impressão"));
    }
    if (!estado.arquivo.isEmpty() && QFileInfo::exists(estado.arquivo)) {
        // Told before the removal, while the file can still be read.
        notificar(g_observadorArquivo, estado.arquivo);
        QFile::remove(estado.arquivo);
    }
    // MontarCampoLayout only switches the flag on. Left on, it would make the next label built
    // with this context, such as the secondary one, print as Unicode.
    contexto.impressaoUnicode = false;
    if (pendente)
        std::rethrow_exception(pendente);
    return estado.impressa;
}

} // namespace

// Appends one field to the select list: the first expression gets "SELECT " in front, later ones a
// comma. A field without an expression adds nothing, yet a Unicode field still switches the whole
// label to Unicode.
void MontarCampoLayout(ContextoMontagem &contexto, const CampoLayout &campo, const ColunasLayout &colunas,
                       QString &listaSelecao)
{
    if (campo.unicode())
        contexto.impressaoUnicode = true;
    // Only a variable field has a column to look up; a fixed one gets an empty ColunaLayout.
    const QString expressao = ExpressaoCampoLayout(campo, campo.variavel() ? colunas.coluna(campo.conteudo) : ColunaLayout{});
    if (expressao.trimmed().isEmpty())
        return;
    listaSelecao += listaSelecao.isEmpty() ? QStringLiteral("SELECT ") : QStringLiteral(", \r");
    listaSelecao += expressao;
}

// A NULL counts as active; only a stored 0 makes the layout inactive.
bool LayoutInativo(const TField &ativo)
{
    return !ativo.IsNull() && ativo.AsFloat() == 0;
}

// Entry point for the primary and the secondary label of a request. True means printed, or nothing
// to print; False means the label did not go out. An unknown layout shows a message and aborts.
bool ImprimirEtiqueta(ContextoMontagem &contexto, bool secundaria)
{
    const TEtiqueta &e = contexto.etiqueta;
    // A secondary layout is optional: an id whose whole part is 0 or less, 0.7 included, means
    // none, and the label counts as done.
    if (secundaria && std::trunc(e.idLayoutImpressaoSecundaria) <= 0)
        return true;
    const double id = secundaria ? e.idLayoutImpressaoSecundaria : e.idLayoutImpressao;
    const Cabecalho cabecalho = cabecalhoDaCorrida(contexto, id);
    if (!cabecalho.existe) {
        contexto.mostrarMensagem(QStringLiteral("Verifique a existência do Layout Informado(")
                                     + FormatoLocal::atual().FloatToStr(id) + QStringLiteral(")!"),
                                 20, true);
        throw AbortoEtiqueta();
    }
    if (cabecalho.novoLayout == 1)
        return imprimirModelo(contexto, cabecalho, id);
    return imprimirListaCampos(contexto, cabecalho, id);
}

namespace MontagemEtiquetaTeste {

// An empty function removes the observer, since notificar tests it before the call.
void observarCancelamento(std::function<void(const QString &motivo)> observador)
{
    std::lock_guard<std::mutex> trava(g_travaObservador);
    g_observadorCancelamento = std::move(observador);
}

// The observer receives the path of the print file just before the file is removed.
void observarArquivoImpressao(std::function<void(const QString &caminho)> observador)
{
    std::lock_guard<std::mutex> trava(g_travaObservador);
    g_observadorArquivo = std::move(observador);
}

} // namespace MontagemEtiquetaTeste
