#pragma once
// A label request: what the caller wants printed (and, when asked, validated and recorded).
// Values only: the label thread works on its own copy, so nothing here is shared with the
// caller's thread while it runs. What the caller's window shows of the run is given apart
// (JanelaEtiqueta), and what the run gives back comes in ResultadoEtiqueta.
// A Null variant is an invalid QVariant; day-count dates are TDateTime.
#include "TDateTime.h"
#include "TLoteAbate.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <utility>

struct TEtiqueta {
    bool geraLoteEntrada = false;
    bool geraProducaoAutomatica = false;
    bool validaTesteira = false;
    bool seta2ViaImpressa = false;
    QVariant idMotivoSegundaVia;
    bool validaPcPrdRastreabilidade = false;
    bool atualizaPrateleira = false;
    bool usaSpoolImpressora = false;
    bool imprimeTesteira = false;
    bool utilizaRendimento = false;
    bool OrdemProducaoGenerica = false;
    int qtdEtiquetas = 0;
    bool validaQtdMinima = false;
    int qtdPcMinima = 0;
    bool validaQtdMaxima = false;
    int qtdPcMaxima = 0;
    bool validaPesoMinimoMaximo = false;
    double pesoMinimo = 0.0;
    double pesoMaximo = 0.0;
    bool ImprimePallet = false;
    double PreEtiquetaID = 0.0;
    double PreEtiquetaQtdePecas = 0.0;
    QString PreEtiquetasLeitura;
    QString origemProcessoLinha;
    QString operacaoProcessoTela;
    double sequencialProduto = 0.0;
    QString codigoProduto;
    QString unidadeMedidaProduto;
    QString tipoPrateleira;
    QString portaImpressora;
    int qtdPC = 0;
    bool validaTara = false;
    double tara = 0.0;
    double taraEmbalagem = 0.0;
    double taraCaixa = 0.0;
    bool validaPeso = false;
    double pesoLiquido = 0.0;
    double pesoBruto = 0.0;
    TDateTime dataProducao;
    TDateTime dataImpressa;
    bool validarDataValidade = false;
    TDateTime dataValidade;
    QVariant dataAbate;
    QVariant dataCongelamento;
    QVariant sexo;
    int producao = 0;
    int reimpressao = 0;
    int reprocessamento = 0;
    int reclassificacao = 0;
    double tipoMovimento = 0.0;
    QString especieMovimento;
    QString numeroCaixa;
    QString codigoSif;
    double numeroLote = 0.0;
    double idParametroLote = 0.0;
    QVariant idLocalProducao;
    QVariant tipoEmbalagem;
    QVariant idOrdemVenda;
    QVariant idTabelaPcp;
    QVariant idItemTabelaPcp;
    QVariant idLoteAnteriorRep;
    QString cracha;
    QVariant idCarcacaPesagem;
    QVariant idLoteEntrada;
    int banda = 0;
    double idLinhaProducao = 0.0;
    QVariant codigoEmpresa;
    bool validaIdiomaProduto = false;
    QVariant idIdioma;
    double idLayoutImpressao = 0.0;
    double idLayoutImpressaoSecundaria = 0.0;
    bool imprimeCodigoFabricaCodBar = false;
    QString codigoFabricaCodBar;
    QString sqlFixaImpressao;
    QVariant codigoCliente;
    QVariant codigoProdutoSimilar;
    QVariant sequencialProdutoSimilar;
    QVariant idPallet;
    QVariant idGancheira;
    qint16 atualizaLoteAbate = 0;
    QString nomeTerminal;
    std::shared_ptr<ListaLoteAbate> listaLoteAbate;
    double pesoPadraoReal = 0.0;
    bool utilizaProcessoProducao = false;
    double idProcesso = 0.0;
    QString agruparProcesso;
    double qtdeVara = 0.0;
    double idRecipienteIndustrial = 0.0;
    double taraTotalVara = 0.0;
    double pesoRecipiente = 0.0;
    // The caller's internal labels that the box takes (ETIQUETA_INTERNA ids); see
    // UsarEtiquetasInternas.
    QVariantList idsEtiquetasInternas;
    QString rastreabilidade;
    // Extra values of an internal label's template layout, by parameter name; see
    // UsarParametrosAdicionais. A request that is not an internal label ignores them.
    QList<std::pair<QString, QString>> parametrosAdicionais;
    bool etiquetaInterna = false;
    QString dataBaseName;
    bool setaImpressaoClassificacaoFinalRastreabilidade = false;
    QString codigoBarrasEtiquetaInterna;
    QVariant idRecepcaoOrigem;
    QVariant idRastreioOrigem;
    bool etiquetaRetornoMateriaPrima = false;
    double pesoRetornoMateriaPrima = 0.0;
    double qtdeEtiquetaRetorno = 0.0;
};
