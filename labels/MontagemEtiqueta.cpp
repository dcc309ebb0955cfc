// Template layouts only, with the request fields a template usually binds; field-list layouts
// are refused with a message until their assembly is in place.
#include "MontagemEtiqueta.h"

#include "ComandoSql.h"
#include "EtiquetaZPL.h"
#include "Excecao.h"
#include "TGeraEtiquetaTesteira.h"
#include "TParametrosEtiquetaList.h"
#include "TQuery.h"

#include <cmath>

namespace {

struct Cabecalho {
    bool existe = false;
    int novoLayout = 0;
    QString sql;
};

Cabecalho lerCabecalho(const QString &dataBaseName, double idLayout)
{
    TQuery q(dataBaseName);
    q.SQL << QStringLiteral("SELECT L.SQL, COALESCE(L.NOVO_LAYOUT, 0) NOVO_LAYOUT FROM ORVEX_VEN.LAYOUT_EXP L")
          << QStringLiteral(" WHERE L.ID_LAYOUT_EXP = :ID_LAYOUT");
    q.ParamByName(QStringLiteral("ID_LAYOUT")).AsFloat(idLayout);
    q.Open();
    if (q.IsEmpty())
        return {};
    return {true, static_cast<int>(q.FieldByName(QStringLiteral("NOVO_LAYOUT")).AsFloat()),
            q.FieldByName(QStringLiteral("SQL")).AsString()};
}

QVariant dataOuNulo(const TDateTime &d)
{
    return d.dias() == 0 ? QVariant() : QVariant(d.paraQDateTime());
}

void montarParametros(TParametrosEtiquetaList &lista, const QStringList &nomes, const TEtiqueta &e, int internas)
{
    using namespace TipoDadoEtiqueta;
    const struct {
        const char *nome;
        QVariant valor;
        quint8 tipo;
    } fontes[] = {
        {"ID_LOTE_ENTRADA", e.idLoteEntrada, Real},
        {"NUMERO_CAIXA", e.numeroCaixa, Texto},
        {"ID_IDIOMA", e.idIdioma, Real},
        {"DATA_IMPRESSA", dataOuNulo(e.dataImpressa), DataHora},
        {"DATA_PRODUCAO", dataOuNulo(e.dataProducao), DataHora},
        {"DATA", dataOuNulo(e.dataProducao), DataHora},
        {"PESO", e.pesoLiquido, Real},
        {"NUMERO_LOTE", e.numeroLote, Real},
        {"DATA_VALIDADE", dataOuNulo(e.dataValidade), DataHora},
        {"QUANTIDADE", e.qtdPC, Real},
        {"CODIGO_PRODUTO", e.codigoProduto, Texto},
        {"PESO_BRUTO", e.pesoBruto, Real},
        {"PESO_LIQUIDO", e.pesoLiquido, Real},
        {"SEQUENCIAL_PRODUTO", e.sequencialProduto, Real},
        {"CODIGO_FABRICA", e.codigoFabricaCodBar, Texto},
        {"RASTREABILIDADE", e.rastreabilidade, Texto},
        {"ID_TABELA_PCP", e.idTabelaPcp, Real},
        {"ID_ITEM_TABELA_PCP", e.idItemTabelaPcp, Real},
        {"QUANTIDADE_ETIQUETAS", e.etiquetaInterna ? QVariant(internas) : QVariant(), Inteiro},
    };
    for (const auto &f : fontes) {
        const QString nome = QString::fromLatin1(f.nome);
        if (nomes.contains(nome, Qt::CaseInsensitive))
            lista.Add(new TParametrosEtiqueta{nome, f.valor, f.tipo});
    }
}

} // namespace

bool ImprimirEtiqueta(TGeraEtiquetaTesteira &thread, bool secundaria)
{
    TEtiqueta &e = thread.Etiqueta();
    if (secundaria && std::trunc(e.idLayoutImpressaoSecundaria) <= 0)
        return true;
    const double id = secundaria ? e.idLayoutImpressaoSecundaria : e.idLayoutImpressao;
    const Cabecalho cabecalho = lerCabecalho(thread.DataBaseNameThread(), id);
    if (!cabecalho.existe) {
        thread.MostrarMensagem(QStringLiteral("Verifique a existência do Layout Informado(%1)!").arg(id), 20, true);
        TGeraEtiquetaTesteira::Abortar();
    }
    if (cabecalho.novoLayout != 1) {
        thread.MostrarMensagem(QStringLiteral("Layout (%1) de campos não suportado nesta estação.").arg(id), 20, true);
        return false;
    }
    try {
        TParametrosEtiquetaList lista;
        montarParametros(lista, ComandoSql::obter(cabecalho.sql)->nomes, e, thread.QuantidadeEtiquetasInternas());
        return ImprimirEtiquetaZPL(lista, e.portaImpressora, e.sqlFixaImpressao, QString(), id);
    } catch (const std::exception &erro) {
        const auto *ex = dynamic_cast<const Excecao *>(&erro);
        thread.MostrarMensagem(ex ? ex->mensagem() : QString::fromUtf8(erro.what()), 20, true);
        return false;
    }
}
