#pragma once
// Scale frame parser: turns the text frames a scale sends (serial packets, or a TCP stream
// cut here into frames) into a weight, a stability flag and an accepted flag. One instance
// lives as long as the reading thread; its history carries over from frame to frame and
// from box to box.
#include "TDateTime.h"

#include <QString>
#include <QtGlobal>
#include <functional>

// What the reading thread lends its scale step for one frame.
struct TPesagemLeitura {
    bool pesagemAtiva = false;
    int TempoEspera = 0; // milliseconds before each frame is parsed
    double Peso_Gravar = 0.0;
    // Injected so the thread can wait in its own way and tests need not sleep.
    std::function<void(int)> esperar;
    std::function<void(const QString &)> avisarOperador;
};

// Public read/write property over the field of the same name with a leading F.
#define TBALANCA_PROPRIEDADE(Tipo, Nome)          \
    Tipo Nome() const { return F##Nome; }         \
    void set##Nome(Tipo valor) { F##Nome = valor; }

class TBalanca {
public:
    TBalanca() = default;

    TBALANCA_PROPRIEDADE(qint16, PosicaoCaracterEstabilizacao)
    TBALANCA_PROPRIEDADE(QString, CaracterPesoEstavel)
    TBALANCA_PROPRIEDADE(qint16, PosicaoInicioPeso)
    TBALANCA_PROPRIEDADE(qint16, TamanhoPeso)
    TBALANCA_PROPRIEDADE(qint16, CasasDecimaisPeso)
    TBALANCA_PROPRIEDADE(qint16, UtilizaEstabilizacaoBalanca)
    TBALANCA_PROPRIEDADE(qint16, QuantidadeVerificacoesPeso)
    TBALANCA_PROPRIEDADE(double, Peso)
    TBALANCA_PROPRIEDADE(bool, PesoEstavel)
    TBALANCA_PROPRIEDADE(bool, StringProcessada)
    TBALANCA_PROPRIEDADE(bool, UtilizaProtocoloPrt1)
    TBALANCA_PROPRIEDADE(qint16, ProtocoloCapturaPeso)
    TBALANCA_PROPRIEDADE(qint32, CaracterInicioString)
    TBALANCA_PROPRIEDADE(TDateTime, UltimaLeituraBalanca)
    TBALANCA_PROPRIEDADE(qint16, TamanhoBuffer)
    TBALANCA_PROPRIEDADE(qint16, FormaEnvioPeso)
    TBALANCA_PROPRIEDADE(qint16, PosicaoInicioIndicadorPesagem)
    TBALANCA_PROPRIEDADE(qint16, TamanhoIndicadorPesagem)

    // Parses one frame. Never throws: a frame it cannot read keeps the previous weight.
    void processarString(const QString &stringBalanca) noexcept;
    // Buffers received stream text; returns the next complete frame (without its start
    // character) or the empty text. Never throws; the buffer stays bounded.
    QString geraStringLeitura(const QString &recebido) noexcept;
    // The reading thread's scale step: parses one frame while the weighing is active and
    // returns the weight as text, stable and accepted or not.
    QString LeituraGenerica(const QString &vString, TPesagemLeitura &pesagem);

    // Stream text waiting for the rest of its frame; exposed for diagnosis and tests.
    const QString &bufferSerial() const { return FStringSerial; }

private:
    double ExtrairPeso(const QString &frame);
    QString LerCaracterEstabilizacao(const QString &frame) const;
    double ExtrairIndicadorPesagem(const QString &frame);
    bool ExtrairPesoProtocolo2(const QString &frame, double &peso);

    void processarQuadro(QString s);
    bool novaPesagem(const QString &s);
    bool protocolo2Valido(QString s) const;
    void calcularEstabilidade(const QString &s);
    void aceitarProtocolo2();
    void manterPesoAnterior();
    QString cortarQuadro(int n);

    qint16 FPosicaoCaracterEstabilizacao = 0;
    QString FCaracterPesoEstavel;
    qint16 FPosicaoInicioPeso = 0;
    qint16 FTamanhoPeso = 0;
    qint16 FCasasDecimaisPeso = 0;
    qint16 FUtilizaEstabilizacaoBalanca = 0;
    qint16 FQuantidadeVerificacoesPeso = 0;
    double FPesoAnterior = 0.0;
    double FPesoAnteriorChecagem = 0.0;
    double FPeso = 0.0;
    bool FPesoEstavel = false;
    bool FStringProcessada = false;
    bool FPesoEstavelAnterior = false;
    bool FUtilizaProtocoloPrt1 = false;
    qint16 FProtocoloCapturaPeso = 0;
    QString FStringSerial;
    qint32 FCaracterInicioString = 0;
    TDateTime FUltimaLeituraBalanca;
    qint16 FTamanhoBuffer = 0;
    qint16 FFormaEnvioPeso = 0;
    qint16 FPosicaoInicioIndicadorPesagem = 0;
    qint16 FTamanhoIndicadorPesagem = 0;
    qint32 QuantidadeVezesPesoVerificado = 0;
    qint32 QuantidadeChecagemPeso = 0;
    double vSeqPesagemAnterior = 0.0;
};

#undef TBALANCA_PROPRIEDADE
