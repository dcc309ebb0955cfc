/*
 * Prints ZPL labels from a stored layout: a query supplies the data, a template for the printer's
 * resolution supplies the commands, and each row of the query becomes one label. The layout is
 * checked first, then the SQL's parameters are bound from the caller's list under their declared
 * types, and only then is the query opened. Each row's fields replace the <<NAME>> markers of the
 * template, with values escaped so that they cannot act as printer commands, and the text goes to
 * the printer before the layout's date of use is set. Problems in the layout or the parameters
 * raise Excecao before anything is printed.
 */
#include "EtiquetaZPL.h"

#include "ComandoSql.h"
#include "ConversaoValor.h"
#include "Excecao.h"
#include "FormatoLocal.h"
#include "Impressora.h"
#include "Rotinas.h"
#include "TQuery.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

using LayoutEtiqueta = ModeloEtiquetaZPL;

// Only layouts with NOVO_LAYOUT = 1 are found; an older one raises the same error as a missing
// one. id is the number already formatted for the message and plays no part in the search.
LayoutEtiqueta lerLayout(double idLayoutExp, const QString &id)
{
    TQuery q;
    q.SQL << QStringLiteral("SELECT L.SQL, L.LAYOUT_ETIQUETA, L.LAYOUT_ETIQUETA_300DPI, L.LAYOUT_ETIQUETA_600DPI")
          << QStringLiteral("  FROM ORVEX_VEN.LAYOUT_EXP L")
          << QStringLiteral(" WHERE L.ID_LAYOUT_EXP = :ID_LAYOUT_EXP") << QStringLiteral("AND L.NOVO_LAYOUT = 1");
    q.ParamByName(QStringLiteral("ID_LAYOUT_EXP")).AsFloat(idLayoutExp);
    q.Open();
    if (q.IsEmpty())
        throw Excecao(QStringLiteral("Layout Etiqueta (") + id + QStringLiteral(") não localizado. Por favor verifique."));
    // Filled by position, so the column order of the SELECT has to follow the member order of
    // ModeloEtiquetaZPL.
    return {q.Fields(0).AsString(), q.Fields(1).AsString(), q.Fields(2).AsString(), q.Fields(3).AsString()};
}

// The template of the resolution, untrimmed; empty for a resolution that names none.
QString modeloDaResolucao(const LayoutEtiqueta &layout, const QString &resolucao, QString *dpi = nullptr)
{
    const struct { const char *codigo; const char *dpi; const QString *zpl; } modelos[] = {
        {"1", "203 dpi", &layout.zpl203}, {"2", "300 dpi", &layout.zpl300}, {"3", "600 dpi", &layout.zpl600}};
    for (const auto &m : modelos) {
        if (resolucao == QLatin1String(m.codigo)) {
            if (dpi)
                *dpi = QLatin1String(m.dpi);
            return *m.zpl;
        }
    }
    return QString();
}

// The layout's own SQL must not be blank even when the caller passes a statement to use instead.
// The template is checked only for the codes 1 to 3, since for another code dpi stays empty.
void verificarLayout(const LayoutEtiqueta &layout, const QString &resolucao, const QString &id)
{
    if (layout.sql.trimmed().isEmpty())
        throw Excecao(QStringLiteral("O campo Comando SQL do Layout Etiqueta (") + id
                      + QStringLiteral(") está vazio. Por favor verifique."));
    QString dpi;
    const QString modelo = modeloDaResolucao(layout, resolucao, &dpi);
    if (!dpi.isEmpty() && modelo.trimmed().isEmpty())
        throw Excecao(QStringLiteral("O campo Código ZPL ") + dpi + QStringLiteral(" do Layout Etiqueta (") + id
                      + QStringLiteral(") está vazio. Por favor verifique."));
}

// Numbers and dates follow the workstation's format and null becomes empty text. Both text
// parameters and error messages use this.
QString textoDoValor(const QVariant &valor)
{
    if (ConversaoValor::ehNulo(valor))
        return QString();
    const FormatoLocal &formato = FormatoLocal::atual();
    switch (valor.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: return formato.FloatToStr(valor.toDouble());
    case QMetaType::QDate: return formato.DateToStr(valor.toDate());
    case QMetaType::QDateTime: return formato.DateTimeToStr(TDateTime::deQDateTime(valor.toDateTime()));
    default: return valor.toString();
    }
}

// Day count of a date, a date-time or a number; none for anything else.
std::optional<TDateTime> comoDataHora(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return TDateTime::deQDate(v.toDate());
    if (v.typeId() == QMetaType::QDateTime)
        return TDateTime::deQDateTime(v.toDateTime());
    if (ConversaoValor::ehNumero(v))
        return TDateTime(v.toDouble());
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    // Text in the workstation's short date format, optionally followed by a time of day.
    const QString texto = v.toString().trimmed();
    bool ok = false;
    // The text is split at its first space: in "05/03/2024 14:30" the first part must fit the
    // short date format and the rest must be a time.
    const QDate data = FormatoLocal::atual().StrToDate(texto.section(QLatin1Char(' '), 0, 0), &ok);
    if (!ok)
        return std::nullopt;
    const QString hora = texto.section(QLatin1Char(' '), 1).trimmed();
    if (hora.isEmpty())
        return TDateTime::deQDate(data);
    QTime t = QTime::fromString(hora, QStringLiteral("H:mm:ss"));
    if (!t.isValid())
        t = QTime::fromString(hora, QStringLiteral("H:mm"));
    // A time that fits neither form, such as "2:30 PM", rejects the whole value instead of
    // silently keeping the date alone.
    if (!t.isValid())
        return std::nullopt;
    return TDateTime::deQDateTime(QDateTime(data, t));
}

// Text is read only as a number in the workstation's format, never as a date; real date values
// become their day count.
std::optional<double> comoReal(const QVariant &v)
{
    if (ConversaoValor::ehNumero(v))
        return v.toDouble();
    if (v.typeId() == QMetaType::QString) {
        double d = 0;
        if (FormatoLocal::atual().TryStrToFloat(v.toString(), d))
            return d;
        return std::nullopt;
    }
    if (const auto dh = comoDataHora(v))
        return dh->dias();
    return std::nullopt;
}

// Binds the value under the record's type; false when the type cannot take the value.
bool vincular(TParam &p, const TParametrosEtiqueta &r)
{
    const bool nulo = ConversaoValor::ehNulo(r.valor);
    switch (r.tipoDados) {
    case TipoDadoEtiqueta::Texto: p.AsString(textoDoValor(r.valor)); break;
    case TipoDadoEtiqueta::Inteiro: {
        const auto d = nulo ? std::optional<double>(0) : comoReal(r.valor);
        // Halves go to the even neighbour, as variant conversion does.
        if (!d || !std::isfinite(*d) || std::fabs(*d) > 9.2e18)
            return false;
        // With the default rounding mode 2.5 becomes 2 and 3.5 becomes 4. The 9.2e18 limit above
        // stays just under the largest qint64, because casting a larger double would be undefined.
        p.AsInteger(static_cast<qint64>(std::nearbyint(*d)));
        break;
    }
    case TipoDadoEtiqueta::Real: {
        const auto d = nulo ? std::optional<double>(0) : comoReal(r.valor);
        if (!d)
            return false;
        p.AsFloat(*d);
        break;
    }
    case TipoDadoEtiqueta::Data:
    case TipoDadoEtiqueta::DataHora: {
        const auto dh = nulo ? std::optional<TDateTime>(TDateTime()) : comoDataHora(r.valor);
        if (!dh)
            return false;
        if (r.tipoDados == TipoDadoEtiqueta::Data)
            p.AsDate(dh->data());
        else
            p.AsDateTime(*dh);
        break;
    }
    default: p.setValue(r.valor); break;
    }
    if (nulo)
        p.Clear();
    return true;
}

// The names come from the SQL text, so q.SQL must be filled before this call. All of them are
// looked up before the first is bound; entries of the list that the SQL does not use are ignored.
void vincularParametros(TQuery &q, const TParametrosEtiquetaList &parametros, const QString &id)
{
    const QStringList nomes = ComandoSql::obter(q.SQL.join(QLatin1Char('\n')))->nomes;
    for (const QString &nome : nomes) {
        if (!parametros.GetParam(nome))
            throw Excecao(QStringLiteral("Parâmetro (") + nome + QStringLiteral(") informado no SQL do Layout de Etiqueta (")
                          + id + QStringLiteral(") não previsto na Rotina de Impressão"));
    }
    for (const QString &nome : nomes) {
        const PParametrosEtiqueta r = parametros.GetParam(nome);
        if (!r)
            throw Excecao(QStringLiteral("O parâmetro [") + nome
                          + QStringLiteral("] não foi declarado na lista de parâmetros. Por favor verifique."));
        if (!vincular(q.ParamByName(nome), *r))
            throw Excecao(QStringLiteral("Atenção Problemas no parâmetro ") + nome + QStringLiteral(" com valor ")
                          + textoDoValor(r->valor) + QStringLiteral(" e tipo de dados ") + QString::number(r->tipoDados));
    }
}

// The server folds unquoted aliases to lower case where the ERP's templates expect upper case;
// a name with capitals was quoted on purpose and stays as written.
QString nomeDoCampo(const QString &nome)
{
    // So peso_liquido fills <<PESO_LIQUIDO>>, while a column quoted as "PesoLiquido" needs
    // <<PesoLiquido>>.
    return nome == nome.toLower() ? nome.toUpper() : nome;
}

// The hex indicator of the field open at the end of the text, if it declared the field-hex
// form: ^FH holds from where it stands to the field's ^FS.
std::optional<QChar> indicadorHexAberto(QStringView texto)
{
    // A ^FH counts as open only if no ^FS or ^XA follows it. A missing ^FS gives -1, which never
    // hides a ^FH that was found.
    const qsizetype fh = texto.lastIndexOf(u"^FH", -1, Qt::CaseInsensitive);
    if (fh < 0 || fh < texto.lastIndexOf(u"^FS", -1, Qt::CaseInsensitive)
        || fh < texto.lastIndexOf(u"^XA", -1, Qt::CaseInsensitive))
        return std::nullopt;
    // The character right after ^FH is the indicator; when another command or the end of the text
    // follows, ZPL's default underscore applies.
    const qsizetype p = fh + 3;
    if (p < texto.size() && texto[p] != QLatin1Char('^') && texto[p] != QLatin1Char('~'))
        return texto[p];
    return QLatin1Char('_');
}

// Every occurrence of the placeholder, matched without regard to case, in one pass, so that
// each value is escaped for the place it lands in.
void substituir(QString &texto, const QString &marcador, const QString &valor, bool bruto)
{
    // The search resumes after the inserted value, so a value that contains its own marker is not
    // expanded again and the loop ends.
    qsizetype de = 0;
    while ((de = texto.indexOf(marcador, de, Qt::CaseInsensitive)) >= 0) {
        const QString v = bruto ? valor : ValorSeguroZPL(valor, QStringView(texto).left(de));
        texto.replace(de, marcador.size(), v);
        de += v.size();
    }
}

QString preencherModelo(const QString &modelo, const TQuery &q)
{
    QString texto = modelo;
    for (int i = 0; i < q.FieldCount(); ++i) {
        const TField campo = q.Fields(i);
        const QString nome = nomeDoCampo(campo.FieldName());
        const bool bruto = ColunaComandosZPL(nome);
        const QString marcador = QStringLiteral("<<") + nome + QStringLiteral(">>");
        // At least one marker must match the name's exact case for the field to be used; once one
        // does, the replacement also takes the occurrences written in another case.
        if (texto.contains(marcador, Qt::CaseSensitive))
            substituir(texto, marcador, campo.AsString(), bruto);
        const QString marcadorUnicode = QStringLiteral("<<UNICODE ") + nome + QStringLiteral(">>");
        if (texto.contains(marcadorUnicode, Qt::CaseSensitive))
            substituir(texto, marcadorUnicode, HexParaTexto(campo.AsString().toLocal8Bit()), bruto);
    }
    return texto;
}

} // namespace

// The text before the value decides the escape. Inside an open ^FH field, ^ becomes the indicator
// plus its hex code, and so does the indicator itself, or the printer would decode it: with "_",
// "A_B^" becomes "A_5FB_5E". Elsewhere ^ and ~ have no escape and become spaces.
QString ValorSeguroZPL(const QString &valor, QStringView anterior)
{
    const auto comando = [](QChar c) { return c == QLatin1Char('^') || c == QLatin1Char('~'); };
    if (std::none_of(valor.cbegin(), valor.cend(), comando) && !anterior.contains(u"^FH", Qt::CaseInsensitive))
        return valor;
    const std::optional<QChar> indicador = indicadorHexAberto(anterior);
    QString saida;
    saida.reserve(valor.size());
    for (const QChar c : valor) {
        if (indicador && (comando(c) || c == *indicador))
            saida += *indicador + QStringLiteral("%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            saida += comando(c) ? QChar(QLatin1Char(' ')) : c;
    }
    return saida;
}

// Values of ZPL_ columns enter the template unescaped, so a ^ or ~ in them works as a command.
bool ColunaComandosZPL(const QString &nomeColuna)
{
    return nomeColuna.startsWith(QLatin1String("ZPL_"), Qt::CaseInsensitive);
}

QString TextoValorEtiqueta(const QVariant &valor)
{
    return textoDoValor(valor);
}

// Gives other queries the same type conversion as the label parameters, raising where the value
// does not fit the type.
void VincularValorEtiqueta(TQuery &q, const QString &nome, const QVariant &valor, quint8 tipo)
{
    if (!vincular(q.ParamByName(nome), TParametrosEtiqueta{nome, valor, tipo}))
        throw Excecao(QStringLiteral("Valor inválido para ") + nome + QStringLiteral(": ") + textoDoValor(valor));
}

// Only a station without a parameter row falls back to code 1; otherwise the stored value is
// returned as it is.
QString ResolucaoImpressoraEstacao()
{
    TQuery q;
    q.SQL << QStringLiteral("select RESOLUCAO_IMPRESSORA_ZEBRA from orvex_pcp.parametro_balanca")
          << QStringLiteral(" where codigo_empresa = :codigo_empresa and estacao = :estacao");
    q.ParamByName(QStringLiteral("codigo_empresa")).AsInteger(RetornaEmpresa());
    q.ParamByName(QStringLiteral("estacao")).AsString(RetornaNomeEstacao());
    q.Open();
    if (q.IsEmpty())
        return QStringLiteral("1");
    return q.Fields(0).AsString();
}

bool ImprimirEtiquetaZPL(const TParametrosEtiquetaList &parametros, const QString &portaImpressora,
                         const QString &sqlEtiqueta, const QString &resolucao, double idLayoutExp)
{
    const QString id = FormatoLocal::atual().FloatToStr(idLayoutExp);
    // The station's setting is queried only when the caller names no resolution.
    const QString resolucaoUsada = resolucao.isEmpty() ? ResolucaoImpressoraEstacao() : resolucao;
    return ImprimirEtiquetaZPL(parametros, portaImpressora, sqlEtiqueta, lerLayout(idLayoutExp, id), resolucaoUsada,
                               idLayoutExp);
}

bool ImprimirEtiquetaZPL(const TParametrosEtiquetaList &parametros, const QString &portaImpressora,
                         const QString &sqlEtiqueta, const ModeloEtiquetaZPL &layout, const QString &resolucaoUsada,
                         double idLayoutExp)
{
    const QString id = FormatoLocal::atual().FloatToStr(idLayoutExp);
    verificarLayout(layout, resolucaoUsada, id);
    const QString modelo = modeloDaResolucao(layout, resolucaoUsada);

    TQuery q;
    // The caller's statement replaces the layout's SQL, but the template still comes from the
    // layout, so its columns must carry the names used in the markers.
    q.SQL << (sqlEtiqueta.isEmpty() ? layout.sql : sqlEtiqueta);
    vincularParametros(q, parametros, id);
    q.Open();
    // A query without rows prints nothing and still returns true. An exception midway leaves the
    // earlier labels already sent, so a repeat of the call would send them again.
    for (; !q.Eof(); q.Next()) {
        EnviarParaImpressora(preencherModelo(modelo, q), portaImpressora);
        SetarDataUtilizacaoLayout(QStringLiteral("Data_Base"), idLayoutExp);
    }
    return true;
}
