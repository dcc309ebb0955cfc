#include "TBalanca.h"

#include "FormatoLocal.h"
#include "RotinasBalanca.h"

#include <QThread>
#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

namespace {
// Streams are cut to this many characters so a scale that never sends the start
// character cannot make the buffer grow.
constexpr qsizetype LimiteBufferSerial = 200;
constexpr int TamanhoQuadroPadrao = 25;

// Substring by 1-based position and length, tolerant of any position or length the
// equipment parameters may hold: a position before the start reads from the start,
// anything past the end reads nothing.
QString copiar(const QString &texto, int posicao, int tamanho)
{
    const qsizetype inicio = std::max(posicao, 1) - 1;
    if (tamanho <= 0 || inicio >= texto.size())
        return {};
    return texto.mid(inicio, tamanho);
}

void removerPrimeiro(QString &texto, QChar c)
{
    const qsizetype i = texto.indexOf(c);
    if (i >= 0)
        texto.remove(i, 1);
}

QString semQuebrasDeLinha(QString texto)
{
    texto.remove(QLatin1Char('\r'));
    texto.remove(QLatin1Char('\n'));
    return texto;
}

// Scales write the same field with or without one decimal comma and one thousands dot;
// both are dropped and the configured implied decimals decide. Anything beyond digits,
// blanks and one more dot means the field is garbage.
bool limparCampoNumerico(QString &campo)
{
    removerPrimeiro(campo, QLatin1Char(','));
    removerPrimeiro(campo, QLatin1Char('.'));
    QString teste = campo;
    removerPrimeiro(teste, QLatin1Char('.'));
    teste.remove(QLatin1Char(' '));
    return teste == ApenasNumeros(campo);
}

// "nan" and "inf" would poison every later weight comparison, so they count as failures.
bool lerNumero(const QString &texto, double &valor)
{
    double lido = 0.0;
    if (!FormatoLocal::atual().TryStrToFloat(texto, lido) || !std::isfinite(lido))
        return false;
    valor = lido;
    return true;
}

// Repeat counters saturate: a scale repeating one weight for months must not overflow them.
void contarRepeticao(qint32 &contador, bool repetiu)
{
    if (!repetiu)
        contador = 0;
    else if (contador < std::numeric_limits<qint32>::max())
        ++contador;
}

qint16 saturar16(qsizetype valor)
{
    return qint16(std::clamp<qsizetype>(valor, std::numeric_limits<qint16>::min(),
                                        std::numeric_limits<qint16>::max()));
}
}

void TBalanca::processarString(const QString &stringBalanca) noexcept
{
    FStringProcessada = false;
    try {
        processarQuadro(stringBalanca);
    } catch (...) {
        manterPesoAnterior();
        FStringProcessada = false;
    }
}

void TBalanca::processarQuadro(QString s)
{
    if (FTamanhoBuffer > 0) {
        if (s.size() < FTamanhoBuffer) {
            manterPesoAnterior();
            return;
        }
        s.truncate(FTamanhoBuffer);
    }
    if (FFormaEnvioPeso == 1 && novaPesagem(s))
        return;
    if (FProtocoloCapturaPeso == 2) {
        if (!protocolo2Valido(s)) {
            manterPesoAnterior();
            return;
        }
        // A bracketed frame without a number must not help confirm a weight.
        double peso = 0.0;
        if (!ExtrairPesoProtocolo2(s, peso)) {
            manterPesoAnterior();
            return;
        }
        FStringProcessada = true;
        FPeso = peso;
        aceitarProtocolo2();
        return;
    }
    FPeso = ExtrairPeso(s);
    contarRepeticao(QuantidadeVezesPesoVerificado, FPeso == FPesoAnterior);
    calcularEstabilidade(s);
    FStringProcessada = true;
}

void TBalanca::manterPesoAnterior()
{
    FPeso = FPesoAnterior;
    FPesoEstavel = FPesoEstavelAnterior;
}

// A new sequence number means the scale started weighing the next box: the weight
// restarts from zero and the frame only marks that change.
bool TBalanca::novaPesagem(const QString &s)
{
    const double sequencia = ExtrairIndicadorPesagem(s);
    if (sequencia == vSeqPesagemAnterior)
        return false;
    FPesoAnterior = FPeso;
    FPesoEstavel = true;
    FPeso = 0.0;
    QuantidadeVezesPesoVerificado = 0;
    FStringProcessada = true;
    vSeqPesagemAnterior = sequencia;
    return true;
}

// Bracketed frames glued together or with a broken number must not be read as one weight.
bool TBalanca::protocolo2Valido(QString s) const
{
    removerPrimeiro(s, QLatin1Char('['));
    removerPrimeiro(s, QLatin1Char(']'));
    if (s.contains(QLatin1Char('[')) || s.contains(QLatin1Char(']')))
        return false;
    removerPrimeiro(s, QLatin1Char('.'));
    if (s.contains(QLatin1Char('.')) || s.indexOf(QLatin1Char('U')) > 0)
        return false;
    removerPrimeiro(s, QLatin1Char('U'));
    return !s.contains(QLatin1Char('U'));
}

void TBalanca::calcularEstabilidade(const QString &s)
{
    FPesoEstavel = FFormaEnvioPeso == 1
        || (FUtilizaEstabilizacaoBalanca == 1 && LerCaracterEstabilizacao(s) == FCaracterPesoEstavel)
        || (FUtilizaEstabilizacaoBalanca == 0 && QuantidadeVezesPesoVerificado >= FQuantidadeVerificacoesPeso);
    // Without a stability character and without a repeat count nothing can prove the
    // weight settled.
    if (FQuantidadeVerificacoesPeso == 0 && FUtilizaEstabilizacaoBalanca == 0)
        FPesoEstavel = false;
    if (FUtilizaProtocoloPrt1)
        FPesoEstavel = true;
    FPesoAnterior = FPeso;
    FPesoEstavelAnterior = FPesoEstavel;
}

// The bracketed protocol has no stability the station can trust on one frame: a weight
// counts only once three frames running agree.
void TBalanca::aceitarProtocolo2()
{
    contarRepeticao(QuantidadeChecagemPeso, FPeso == FPesoAnteriorChecagem);
    FPesoAnteriorChecagem = FPeso;
    if (QuantidadeChecagemPeso >= 2) {
        FStringProcessada = true;
        return;
    }
    FPeso = FPesoAnterior;
    FPesoEstavelAnterior = FPesoEstavel;
    FStringProcessada = false;
}

double TBalanca::ExtrairPeso(const QString &frame)
{
    QString campo = copiar(semQuebrasDeLinha(frame), FPosicaoInicioPeso, FTamanhoPeso);
    double valor = 0.0;
    if (!limparCampoNumerico(campo) || !lerNumero(campo, valor))
        return FPesoAnterior;
    valor /= std::pow(10.0, FCasasDecimaisPeso);
    // A negative decimal count far out of range would divide by zero.
    return std::isfinite(valor) ? valor : FPesoAnterior;
}

QString TBalanca::LerCaracterEstabilizacao(const QString &frame) const
{
    if (FPosicaoCaracterEstabilizacao < 1 || FPosicaoCaracterEstabilizacao > frame.size())
        return {};
    return frame.at(FPosicaoCaracterEstabilizacao - 1);
}

// The sequence number ends at the first blank, so its length (and with it where the
// weight starts) is worked out again on every frame.
double TBalanca::ExtrairIndicadorPesagem(const QString &frame)
{
    const QString s = semQuebrasDeLinha(frame);
    const QString parte = copiar(s, FPosicaoInicioIndicadorPesagem, int(s.size()));
    FTamanhoIndicadorPesagem = saturar16(parte.indexOf(QLatin1Char(' ')) + 1);
    FPosicaoInicioPeso = saturar16(qsizetype(FPosicaoInicioIndicadorPesagem) + FTamanhoIndicadorPesagem);
    QString campo = copiar(s, FPosicaoInicioIndicadorPesagem, FTamanhoIndicadorPesagem);
    double sequencia = 0.0;
    if (!limparCampoNumerico(campo) || !lerNumero(campo, sequencia))
        return vSeqPesagemAnterior;
    return sequencia;
}

bool TBalanca::ExtrairPesoProtocolo2(const QString &frame, double &peso)
{
    QString t = semQuebrasDeLinha(frame);
    removerPrimeiro(t, QLatin1Char('['));
    removerPrimeiro(t, QLatin1Char(']'));
    t.replace(QLatin1Char('.'), FormatoLocal::atual().separadorDecimal);
    const QChar primeiro = t.isEmpty() ? QChar() : t.at(0);
    FPesoEstavel = primeiro == QLatin1Char('-') || (primeiro >= QLatin1Char('0') && primeiro <= QLatin1Char('9'));
    if (primeiro == QLatin1Char('U'))
        t.remove(0, 1);
    double valor = 0.0;
    if (!lerNumero(t, valor))
        return false;
    contarRepeticao(QuantidadeVezesPesoVerificado, valor == FPesoAnterior);
    if (FUtilizaEstabilizacaoBalanca == 0
        && (QuantidadeVezesPesoVerificado < FQuantidadeVerificacoesPeso || FQuantidadeVerificacoesPeso == 0))
        FPesoEstavel = false;
    FPesoAnterior = FPeso;
    peso = valor;
    return true;
}

QString TBalanca::geraStringLeitura(const QString &recebido) noexcept
{
    try {
        const int n = FTamanhoBuffer > 0 ? FTamanhoBuffer : TamanhoQuadroPadrao;
        FStringSerial += recebido;
        if (FStringSerial.size() < n)
            return {};
        const QString quadro = cortarQuadro(n);
        // Room for one whole frame and its start character, or a long frame arriving in
        // pieces would be cut before it is complete.
        const qsizetype limite = std::max<qsizetype>(LimiteBufferSerial, qsizetype(n) + 1);
        if (FStringSerial.size() > limite)
            FStringSerial.remove(0, FStringSerial.size() - limite);
        return quadro;
    } catch (...) {
        FStringSerial.clear();
        return {};
    }
}

QString TBalanca::cortarQuadro(int n)
{
    // Codes beyond one UTF-16 unit cannot appear as a single character of the stream.
    if (FCaracterInicioString < 0 || FCaracterInicioString > 0xFFFF)
        return {};
    const qsizetype inicio = FStringSerial.indexOf(QChar(char16_t(FCaracterInicioString)));
    if (inicio < 0)
        return {};
    if (FStringSerial.size() - (inicio + 1) >= n) {
        const QString quadro = FStringSerial.mid(inicio + 1, n);
        FStringSerial.remove(0, inicio + 1 + n);
        return quadro;
    }
    // Text before the start character can never become part of a frame.
    FStringSerial.remove(0, inicio);
    return {};
}

QString TBalanca::LeituraGenerica(const QString &vString, TPesagemLeitura &pesagem)
{
    if (!pesagem.pesagemAtiva)
        return {};
    QString erro;
    try {
        pesagem.Peso_Gravar = 0.0;
        if (pesagem.esperar)
            pesagem.esperar(pesagem.TempoEspera);
        else
            QThread::msleep(ulong(std::max(pesagem.TempoEspera, 0)));
        processarString(vString);
        pesagem.Peso_Gravar = FPeso;
        return FormatoLocal::atual().FloatToStr(FPeso);
    } catch (const std::exception &e) {
        erro = QString::fromUtf8(e.what());
    } catch (...) {
    }
    const QString mensagem = QStringLiteral("Erro na Rotina de Pesagem Genérica. Erro:") + QLatin1Char(' ') + erro;
    if (pesagem.avisarOperador)
        pesagem.avisarOperador(mensagem);
    else
        qWarning("%s", qUtf8Printable(mensagem));
    return {};
}
