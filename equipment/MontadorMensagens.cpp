/*
 * Bytes gather in one buffer, and receber loops over it: drop what cannot begin a message, look
 * for an end, cut there, start again. procurarFim stops where it cannot decide yet, and the next
 * read resumes there through m_examinados. Once a message reaches the limit, m_descartando turns
 * the same search into a skip that keeps only the undecided bytes. encerrar closes what is open
 * without waiting for an end.
 */
#include "MontadorMensagens.h"

#include <cstring>

namespace {
// How many of the dropped bytes are kept to show in the report.
constexpr qsizetype kAmostraDescartados = 16;

bool fimDeLinha(char c) { return c == '\r' || c == '\n'; }
bool digito(char c) { return c >= '0' && c <= '9'; }
}

MontadorMensagens::MontadorMensagens(qsizetype tamanhoFixo, qsizetype limite)
    : m_tamanhoFixo(qMax<qsizetype>(0, tamanhoFixo)), m_limite(qMax<qsizetype>(1, limite))
{
}

QList<QByteArray> MontadorMensagens::receber(const QByteArray &dados)
{
    QList<QByteArray> mensagens;
    m_buffer += dados;
    for (;;) {
        if (!m_descartando)
            descartarAntesDaMensagem();
        qsizetype consumidos = 0;
        const qsizetype tamanho = procurarFim(&consumidos);
        if (tamanho >= 0) {
            // One read can bring an end that lies beyond the limit: the text is cut to the limit
            // here, but consumidos removes the whole message, so no dropping phase follows.
            if (!m_descartando && tamanho > 0)
                mensagens << m_buffer.left(qMin(tamanho, m_limite));
            m_buffer.remove(0, consumidos);
            recomecar();
            continue;
        }
        if (m_descartando) {
            // Nothing of an over-long message is kept beyond what is still to be examined.
            m_porcentoDescartado = m_porcentoDescartado || (m_porcento >= 0 && m_porcento < m_examinados);
            m_porcento = m_porcento >= m_examinados ? m_porcento - m_examinados : -1;
            m_buffer.remove(0, m_examinados);
            m_examinados = 0;
            break;
        }
        if (m_buffer.size() < m_limite)
            break;
        mensagens << m_buffer.left(m_limite);
        // A "%" in the part handed over must still let a later "g" end the dropped rest. The flag
        // is set after recomecar, which clears it.
        const bool porcento = m_porcento >= 0 && m_porcento < m_limite;
        m_buffer.remove(0, m_limite);
        recomecar();
        m_descartando = true;
        m_porcentoDescartado = porcento;
    }
    return mensagens;
}

QByteArray MontadorMensagens::encerrar()
{
    QByteArray mensagem;
    if (!m_descartando)
        mensagem.swap(m_buffer);
    m_buffer.clear();
    recomecar();
    return mensagem;
}

void MontadorMensagens::limpar()
{
    m_buffer.clear();
    recomecar();
    m_descartados = 0;
    m_amostraDescartados.clear();
    m_descarteAvisado = false;
}

QString MontadorMensagens::avisoDescarte()
{
    if (m_descartados == 0 || m_descarteAvisado)
        return QString();
    m_descarteAvisado = true;
    return QStringLiteral("%1 byte(s) fora de mensagem descartados (%2); os seguintes desta conexão são descartados sem novo aviso")
        .arg(m_descartados)
        .arg(QString::fromLatin1(m_amostraDescartados.toHex(' ')));
}

// m_examinados and m_porcento are offsets into the buffer, so a message cut from its front must be
// followed by this; otherwise the next search would start too far on and count the previous
// message's "%".
void MontadorMensagens::recomecar()
{
    m_examinados = 0;
    m_porcento = -1;
    m_descartando = false;
    m_porcentoDescartado = false;
}

bool MontadorMensagens::podeComecar(char c) const
{
    // Unsigned, so that bytes from 0x80 up can begin a message; where char is signed they would
    // compare as below 0x20.
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F)
        return false;
    // An Aplipack message counts its length from its first byte, blank or not.
    return c != ' ' || m_tamanhoFixo > 0;
}

void MontadorMensagens::descartarAntesDaMensagem()
{
    qsizetype i = 0;
    for (; i < m_buffer.size() && !podeComecar(m_buffer[i]); ++i) {
        if (fimDeLinha(m_buffer[i]))
            continue; // line ends between messages are the controllers' own habit, not a fault
        ++m_descartados;
        if (m_amostraDescartados.size() < kAmostraDescartados)
            m_amostraDescartados += m_buffer[i];
    }
    if (i > 0) {
        m_buffer.remove(0, i);
        recomecar();
    }
}

// Whether a reading starts at i: 19 digits, then its letters and pieces, and its "%" at the
// 25th character.
MontadorMensagens::Inicio MontadorMensagens::leituraComeca(qsizetype i) const
{
    constexpr qsizetype kDigitos = 19, kPorcento = 24;
    // One wrong byte settles it at once: "12A" is Nao at the third byte, while "12" alone is
    // Incerto and makes the caller wait.
    for (qsizetype k = i; k < i + kDigitos; ++k) {
        if (k >= m_buffer.size())
            return Inicio::Incerto;
        if (!digito(m_buffer[k]))
            return Inicio::Nao;
    }
    if (i + kPorcento >= m_buffer.size())
        return Inicio::Incerto;
    return m_buffer[i + kPorcento] == '%' ? Inicio::Sim : Inicio::Nao;
}

// The size and the bytes taken depend on the kind of end: "AB" and a CR give size 2 and take 3, a
// closing "g" counts in both, and a reading that starts at 30 gives 30 for both and stays in the
// buffer.
qsizetype MontadorMensagens::procurarFim(qsizetype *consumidos)
{
    static constexpr char kNaoLido[] = "NO LEIDO";
    constexpr auto kTamanhoNaoLido = qsizetype(sizeof(kNaoLido) - 1);
    qsizetype i = m_examinados;
    for (; i < m_buffer.size(); ++i) {
        const char c = m_buffer[i];
        if (fimDeLinha(c)) {
            *consumidos = i + 1;
            return i;
        }
        // A reading at the front of an open message is that message, not its end. While dropping,
        // the front is the middle of old text, so position 0 counts too.
        if (m_tamanhoFixo == 0 && (i > 0 || m_descartando)) {
            const Inicio inicio = leituraComeca(i);
            if (inicio == Inicio::Incerto)
                break; // the bytes still to come tell whether a reading starts here
            if (inicio == Inicio::Sim) {
                *consumidos = i;
                return i;
            }
        }
        const bool porcentoAntes = (m_porcento >= 0 && m_porcento < i) || m_porcentoDescartado;
        // The fixed length is not tested while dropping, because positions no longer count from
        // the message's first byte.
        const bool fim = (c == 'g' && porcentoAntes)
            || (m_tamanhoFixo > 0 && !m_descartando && i + 1 == m_tamanhoFixo)
            || (m_tamanhoFixo > 0 && i + 1 >= kTamanhoNaoLido
                && std::memcmp(m_buffer.constData() + i + 1 - kTamanhoNaoLido, kNaoLido, size_t(kTamanhoNaoLido)) == 0);
        if (fim) {
            *consumidos = i + 1;
            return i + 1;
        }
        if (c == '%' && m_porcento < 0)
            m_porcento = i;
    }
    m_examinados = i;
    return -1;
}
