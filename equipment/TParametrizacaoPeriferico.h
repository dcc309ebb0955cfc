#pragma once
// A station's scale and reader settings as stored in the ERP: the station's header row, the
// chosen scale item (whose columns win over the header's) and the item's scale model. The
// reading thread keeps one as its active parameters; port setup, the frame parser and the
// peripheral check all take their settings from it.
#include "ParametrosSerial.h"

#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <functional>

class TField;

// The defaults are what a station without settings gets: nothing configured, but stability
// still taken from the scale's stability character rather than from repeated weights.
struct TParametrizacaoPeriferico {
    bool Parametrizado = false;
    bool ArmazenaBuffer = false;
    QString Balanca;
    QString TipoRotinaBalanca;
    ParametrosSerial SerialBalanca;
    qint32 TempoEspera = 0; // milliseconds
    QString CaracterEstab;  // one character at most
    QString CaracterOsc;    // one character at most
    QString MascaraStringPeso;
    qint32 UtilizaEstabilizacaoBalanca = 1;
    qint32 UtilizaEstabilizacaoBalancao = 1;
    qint32 TamanhoBuffer = 0;
    qint32 TamanhoString = 0;
    qint32 NumeroDecimais = 0;
    qint32 CaracterInicio = 0; // character code, 0 = none
    qint32 CaracterFim = 0;    // character code, 0 = none
    qint32 PosicoesInicioPeso = 0;  // 1-based
    qint32 PosicoesInicioEstab = 0; // 1-based
    qint32 QuantidadeVerificacaoPeso = 0;
    double VariacaoVerificacaoPeso = 0.0;
    qint32 IntervaloPeso = 0;

    ParametrosSerial SerialLeitor;
    QString TipoLeitor;
    QString StringInicioLeitor;
    QString StringFimLeitor;
    qint32 EnviarFeedBackLeitorSerial = 0;

    qint32 FormaEnvioPeso = 0;
    qint32 PosicaoInicioIndicadorPesagem = 0;
    qint32 TamanhoIndicadorPesagem = 0;

    qint32 AtivaLeitor2 = 0;
    ParametrosSerial SerialLeitor2;
    QString TipoLeitor2;
    QString StringInicioLeitor2;
    QString StringFimLeitor2;
    qint32 EnviarFeedBackLeitorSerial2 = 0;

    ParametrosSerial SerialLeitorPH;
    QString TipoLeitorPH;
    qint32 TerminalPossuiLeitorPH = 0;
    QString StringInicioLeitorPH;
    QString StringFimLeitorPH;
    qint32 TamanhoMedicaoPH = 0;
    qint32 PosicaoInicioMedicaoPH = 0;
    qint32 NumeroDecimaisMedicaoPH = 0;

    bool UsaSpoolImpressaoEtiqueta = false;
    qint32 TerminalSemPortaSerial = 0;
    qint32 utilizaRFID = 0;

    bool EquipClasConfirmacaoAuto = false;
    QString EquipClasCarcIniStr;
    QString EquipClasCarcFimStr;
    ParametrosSerial SerialEquipClas;
    qint16 PosicaoInicialToucinho = 0;
    qint16 TamanhoToucinho = 0;
    qint16 PosicaoInicialLombo = 0;
    qint16 TamanhoLombo = 0;
    qint16 PosicaoCarneMagra = 0;
    qint16 TamanhoCarneMagra = 0;

    qint16 ComandoLeituraPrix = 0;
    qint16 protocoloBalancaPrix = 0;
    qint16 trocarProdBalancaZerada = 0;
    qint16 protocoloCapturaPeso = 0;
    QString portaImpressora1;
    QString portaImpressora2;
    QString balancaComunicacao; // "S" serial port, "I" TCP
    QString balancaIP;
    qint16 balancaIpPorta = 0;
    qint16 terminalDIF = 0;
    qint16 detectar_porta_serial = 0; // 1 = search the ports for the scale
    QVariant id_parametro_balanca_item = 0.0;
    QVariant id_parametro_balanca = 0.0;
};

// Where one device's serial group stands in the settings row: each of its columns is
// prefixo + the setting's name + sufixo ("porta_leitor_2", "equip_clas_paridade").
struct ColunasSerial {
    QString prefixo;
    QString sufixo;
    // The item's value, when set, wins over the header's (the scale: one item per scale port).
    bool doItem = false;
    // The column is read as a whole number and kept as a real, as the classifier's always was.
    bool bitsParadaInteiros = false;

    QString coluna(const QString &nome) const { return prefixo + nome + sufixo; }
    // The group's part of the settings statement's select list.
    QString selecao() const;

    static const ColunasSerial &Balanca();
    static const ColunasSerial &Leitor();
    static const ColunasSerial &Leitor2();
    static const ColunasSerial &LeitorPH();
    static const ColunasSerial &EquipClas();
};

// The ERP's texts, upper-cased with the workstation's locale: "NENHUM", "PAR", "ÍMPAR",
// "MARCA"; anything else, an unset column included, is space parity.
TParidadePeriferico ParidadeDoTexto(const QString &texto);
// "HARDWARE", "SOFTWARE"; anything else is none.
TControleFluxo ControleFluxoDoTexto(const QString &texto);
// One device's group from a row, `campo` giving the row's column of a name. A NULL column
// reads as 0 or empty; a number column holding text that is no number raises.
ParametrosSerial CarregarParametrosSerial(const std::function<TField(const QString &)> &campo,
                                          const ColunasSerial &colunas);

// The settings of the station's item `item` (0: its default item) for the company. A station
// without settings, or without that item, gets the defaults with Parametrizado false;
// database errors reach the caller.
TParametrizacaoPeriferico CarregarParametrizacaoPeriferico(int codigoEmpresa, const QString &estacao, int item);
