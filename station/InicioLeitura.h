#pragma once
// What the window hands a reading thread at Start: the line, process and station chosen, and
// the texts of the statements the thread runs its own copies of. Values only: the thread keeps
// nothing of the window.
#include <QString>
#include <QStringList>
#include <QVariant>

struct InicioLeitura {
    // A statement's connection and text.
    struct Consulta {
        QString banco;
        QStringList sql;
    };

    // The line selected when the station started.
    double linha = 0;
    double empresa = 0;
    QString descricaoLinha;
    QString esteira;
    double imprimeEtiquetaErro = 0;
    // Its process.
    double idProcesso = 0;
    double almoxarifadoProcesso = 0;
    QString agruparProcesso;
    double processosIrmaos = 0;

    QString nomeEstacao;
    // The station's label printer, from the production parameters.
    QString portaImpressora;
    // The company the window's parameters were opened for.
    QVariant empresaParametros;
    // The "TODAS" line: whether any Aplipack line is open to the user, and the first one's address.
    bool haLinhasAplipack = false;
    QString hostAplipack;
    double portaAplipack = 0;

    Consulta Q_Balanca, Q_ListaBalanca, Q_DetalhesProduto, Q_OrdemProducao, Q_Prioridade_OP, Q_OrdemProducaoDefault,
        Q_InsereLoteEntrada, Q_Tara, Q_Aux, Q_InsereProducao_Automatica, Q_Layout_Ordem, Q_Layout, Q_LinhaProducao,
        Q_ValidarEtiqueta, Q_DestinoOP, Q_LoteSeparacao, Q_PreEtiquetaQtdAmostra, Q_InsereLoteSeparacao, Q_PreEtiqueta,
        Q_AlteraPreEtiqueta, Q_BuscaOPAtiva, Q_Parametros, Q_ParametrosPLC;
};
