/*
 * Turns a run of bytes into a parser setup and a series of texts, and checks the parser's state
 * after each text. Leitor hands the bytes out in order: configurar takes the first ones, then the
 * loop cuts the rest into pieces until none is left. One TBalanca serves the whole input, so what
 * an earlier piece left behind affects later ones. The first failed check ends the run with its
 * message.
 */
#include "CorpoFuzzBalanca.h"

#include "RotinasBalanca.h"
#include "TBalanca.h"

#include <cmath>

namespace {
class Leitor {
public:
    Leitor(const uint8_t *dados, size_t tamanho) : m_dados(dados), m_tamanho(tamanho) {}

    // Past the end it gives 0, so a short input still fills every setting.
    uint8_t byte() { return m_pos < m_tamanho ? m_dados[m_pos++] : 0; }

    // Mostly small values, where frames have something to find; sometimes the full range.
    qint16 inteiro16()
    {
        const uint8_t escolha = byte();
        // An odd choice byte gives -4 to 35: a next byte of 45 becomes 45 % 40 - 4 = 1.
        if (escolha & 1)
            return qint16(int(byte() % 40) - 4);
        return qint16(uint16_t(byte()) << 8 | byte());
    }

    // Up to the next 0xFF byte, read as UTF-8 or Latin-1 by the first byte.
    QString pedaco()
    {
        const bool utf8 = byte() & 1;
        const size_t inicio = m_pos;
        // The flag byte is already consumed, so each call moves forward and the caller's loop
        // ends.
        while (m_pos < m_tamanho && m_dados[m_pos] != 0xFF)
            ++m_pos;
        const auto *p = reinterpret_cast<const char *>(m_dados + inicio);
        const qsizetype n = qsizetype(m_pos - inicio);
        if (m_pos < m_tamanho)
            ++m_pos;
        return utf8 ? QString::fromUtf8(p, n) : QString::fromLatin1(p, n);
    }

    bool fim() const { return m_pos >= m_tamanho; }

private:
    const uint8_t *m_dados;
    size_t m_tamanho;
    size_t m_pos = 0;
};

void configurar(TBalanca &b, Leitor &l)
{
    b.setPosicaoCaracterEstabilizacao(l.inteiro16());
    b.setCaracterPesoEstavel(QString(QChar(l.byte())));
    b.setPosicaoInicioPeso(l.inteiro16());
    b.setTamanhoPeso(l.inteiro16());
    b.setCasasDecimaisPeso(l.inteiro16());
    b.setUtilizaEstabilizacaoBalanca(qint16(l.byte() % 3));
    b.setQuantidadeVerificacoesPeso(l.inteiro16());
    b.setUtilizaProtocoloPrt1(l.byte() & 1);
    b.setProtocoloCapturaPeso(qint16(l.byte() % 3));
    const uint8_t inicio = l.byte();
    // 0x110000 is one past the last Unicode code point; other bytes give codes 0 to 7.
    b.setCaracterInicioString(inicio == 0xFE ? 0x110000 : inicio % 8);
    b.setTamanhoBuffer(l.inteiro16());
    b.setFormaEnvioPeso(qint16(l.byte() % 3));
    b.setPosicaoInicioIndicadorPesagem(l.inteiro16());
}

QString conferir(const TBalanca &b, const QString &quadro)
{
    if (!std::isfinite(b.Peso()))
        return QStringLiteral("peso não finito");
    const int n = b.TamanhoBuffer() > 0 ? b.TamanhoBuffer() : 25;
    if (!quadro.isEmpty() && quadro.size() != n)
        return QStringLiteral("quadro com %1 caracteres, esperado %2").arg(quadro.size()).arg(n);
    // Leaves room for the start character and a whole frame: n = 300 allows 301, n = 25 allows
    // 200.
    if (b.bufferSerial().size() > qMax(200, n + 1) && b.bufferSerial().size() >= n)
        return QStringLiteral("buffer com %1 caracteres").arg(b.bufferSerial().size());
    return {};
}
}

QString executarCorpoFuzzBalanca(const uint8_t *dados, size_t tamanho)
{
    Leitor leitor(dados, tamanho);
    TBalanca balanca;
    configurar(balanca, leitor);
    TPesagemLeitura pesagem;
    pesagem.pesagemAtiva = true;
    pesagem.esperar = [](int) {};
    while (!leitor.fim()) {
        const QString texto = leitor.pedaco();
        ConverterNumero(texto, 0.0);
        ApenasNumeros(texto);
        // The same text goes in twice, first as a ready frame and then as a stream piece.
        balanca.LeituraGenerica(texto, pesagem);
        const QString quadro = balanca.geraStringLeitura(texto);
        balanca.processarString(quadro);
        if (const QString erro = conferir(balanca, quadro); !erro.isEmpty())
            return erro;
    }
    return {};
}
