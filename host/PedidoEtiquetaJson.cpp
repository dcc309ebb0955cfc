/*
 * Fills a TEtiqueta from a JSON object whose keys are the struct's own member names.
 * LerPedidoEtiqueta() looks each key up in the table from campos(), and the setter found there,
 * built by campo() for the member's type, checks the JSON value and assigns it. Date and variant
 * members share lerData() for their texts. An unknown key or a refused value ends the reading with
 * a message in erro.
 */
#include "PedidoEtiquetaJson.h"

#include <QHash>
#include <QJsonValue>
#include <QRegularExpression>
#include <functional>
#include <optional>

namespace {

using Atribuicao = std::function<bool(TEtiqueta &, const QJsonValue &)>;

// Accepts "hoje", "hoje+N" or "hoje-N" in days, or a written date; without a time it means
// midnight. Anything else gives nullopt.
std::optional<QDateTime> lerData(const QJsonValue &v)
{
    if (!v.isString())
        return std::nullopt;
    const QString texto = v.toString().trimmed();
    static const QRegularExpression hoje(QStringLiteral("^hoje(?:([+-])(\\d+))?$"));
    if (const auto m = hoje.match(texto); m.hasMatch()) {
        // "hoje-3" captures "-" and "3", giving -3 days; plain "hoje" captures nothing, and the
        // empty text converts to 0.
        const int dias = m.captured(2).toInt() * (m.captured(1) == QLatin1String("-") ? -1 : 1);
        return QDateTime(QDate::currentDate().addDays(dias), QTime(0, 0));
    }
    for (const char *formato : {"yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        const QDateTime d = QDateTime::fromString(texto, QString::fromLatin1(formato));
        if (d.isValid())
            return d;
    }
    return std::nullopt;
}

// A variant field takes null, a number, a date or a text, as the ERP's screens pass them.
QVariant lerVariante(const QJsonValue &v)
{
    if (v.isNull())
        return QVariant();
    if (v.isDouble())
        return v.toDouble();
    // Tried before plain text, so a string that reads as a date becomes a QDate and loses its
    // time: "2024-05-01 14:30" is kept as 2024-05-01.
    if (const auto d = lerData(v))
        return d->date();
    return v.toVariant();
}

// Makes the setter for one member, its branch chosen at compile time from the member's type. A
// setter that returns false leaves the member as it was.
template <typename T>
Atribuicao campo(T TEtiqueta::*membro)
{
    return [membro](TEtiqueta &e, const QJsonValue &v) {
        // bool is tested first because it is an integral type too and would otherwise take numbers
        // instead of true and false.
        if constexpr (std::is_same_v<T, bool>) {
            if (!v.isBool())
                return false;
            e.*membro = v.toBool();
        } else if constexpr (std::is_integral_v<T>) {
            if (!v.isDouble())
                return false;
            e.*membro = static_cast<T>(v.toInt());
        } else if constexpr (std::is_same_v<T, double>) {
            if (!v.isDouble())
                return false;
            e.*membro = v.toDouble();
        } else if constexpr (std::is_same_v<T, QString>) {
            if (!v.isString())
                return false;
            e.*membro = v.toString();
        } else if constexpr (std::is_same_v<T, TDateTime>) {
            const auto d = lerData(v);
            if (!d)
                return false;
            e.*membro = TDateTime::deQDateTime(*d);
        } else {
            // The remaining types take whatever lerVariante() makes of the value, so this branch
            // refuses nothing.
            e.*membro = lerVariante(v);
        }
        return true;
    };
}

// The member's name is also its JSON key, case included, so renaming a member changes the request
// format.
#define CAMPO(nome) {QStringLiteral(#nome), campo(&TEtiqueta::nome)}

const QHash<QString, Atribuicao> &campos()
{
    // Built once, on the first call. A member without an entry here is rejected as an unknown key.
    static const QHash<QString, Atribuicao> tabela{
        CAMPO(geraLoteEntrada), CAMPO(geraProducaoAutomatica), CAMPO(validaTesteira), CAMPO(seta2ViaImpressa),
        CAMPO(idMotivoSegundaVia), CAMPO(validaPcPrdRastreabilidade), CAMPO(atualizaPrateleira),
        CAMPO(usaSpoolImpressora), CAMPO(imprimeTesteira), CAMPO(utilizaRendimento), CAMPO(OrdemProducaoGenerica),
        CAMPO(qtdEtiquetas), CAMPO(validaQtdMinima), CAMPO(qtdPcMinima), CAMPO(validaQtdMaxima), CAMPO(qtdPcMaxima),
        CAMPO(validaPesoMinimoMaximo), CAMPO(pesoMinimo), CAMPO(pesoMaximo), CAMPO(PreEtiquetaID),
        CAMPO(PreEtiquetaQtdePecas), CAMPO(PreEtiquetasLeitura), CAMPO(origemProcessoLinha),
        CAMPO(operacaoProcessoTela), CAMPO(sequencialProduto), CAMPO(codigoProduto), CAMPO(unidadeMedidaProduto),
        CAMPO(tipoPrateleira), CAMPO(portaImpressora), CAMPO(qtdPC), CAMPO(validaTara), CAMPO(tara),
        CAMPO(taraEmbalagem), CAMPO(taraCaixa), CAMPO(validaPeso), CAMPO(pesoLiquido), CAMPO(pesoBruto),
        CAMPO(dataProducao), CAMPO(dataImpressa), CAMPO(validarDataValidade), CAMPO(dataValidade),
        CAMPO(dataAbate), CAMPO(dataCongelamento), CAMPO(sexo), CAMPO(reimpressao), CAMPO(reprocessamento),
        CAMPO(tipoMovimento), CAMPO(especieMovimento), CAMPO(numeroCaixa), CAMPO(codigoSif), CAMPO(numeroLote),
        CAMPO(idParametroLote), CAMPO(idLocalProducao), CAMPO(tipoEmbalagem), CAMPO(idOrdemVenda),
        CAMPO(idTabelaPcp), CAMPO(idItemTabelaPcp), CAMPO(idLoteAnteriorRep), CAMPO(cracha), CAMPO(idLoteEntrada),
        CAMPO(idLinhaProducao), CAMPO(codigoEmpresa), CAMPO(validaIdiomaProduto), CAMPO(idIdioma),
        CAMPO(idLayoutImpressao), CAMPO(idLayoutImpressaoSecundaria), CAMPO(imprimeCodigoFabricaCodBar),
        CAMPO(codigoFabricaCodBar), CAMPO(sqlFixaImpressao), CAMPO(idPallet), CAMPO(atualizaLoteAbate),
        CAMPO(nomeTerminal), CAMPO(pesoPadraoReal), CAMPO(utilizaProcessoProducao), CAMPO(idProcesso),
        CAMPO(qtdeVara), CAMPO(idRecipienteIndustrial), CAMPO(dataBaseName),
        CAMPO(setaImpressaoClassificacaoFinalRastreabilidade), CAMPO(idRecepcaoOrigem), CAMPO(idRastreioOrigem),
        CAMPO(etiquetaRetornoMateriaPrima), CAMPO(pesoRetornoMateriaPrima), CAMPO(qtdeEtiquetaRetorno),
    };
    return tabela;
}

#undef CAMPO

} // namespace

// Members the object does not name keep the value pedido came with. On false, those set before the
// failing key stay changed.
bool LerPedidoEtiqueta(const QJsonObject &objeto, TEtiqueta &pedido, QString *erro)
{
    for (auto it = objeto.begin(); it != objeto.end(); ++it) {
        const auto atribuicao = campos().constFind(it.key());
        if (atribuicao == campos().constEnd()) {
            *erro = QStringLiteral("campo desconhecido: %1").arg(it.key());
            return false;
        }
        if (!(*atribuicao)(pedido, it.value())) {
            *erro = QStringLiteral("valor inválido para %1").arg(it.key());
            return false;
        }
    }
    return true;
}
