#include "MontadorMensagens.h"

#include <cstring>

MontadorMensagens::MontadorMensagens(qsizetype tamanhoFixo, qsizetype limite)
    : m_tamanhoFixo(qMax<qsizetype>(0, tamanhoFixo)), m_limite(qMax<qsizetype>(1, limite))
{
}

QList<QByteArray> MontadorMensagens::receber(const QByteArray &dados)
{
    QList<QByteArray> mensagens;
    m_buffer += dados;
    for (;;) {
        descartarQuebras();
        qsizetype consumidos = 0;
        qsizetype tamanho = procurarFim(&consumidos);
        if (tamanho < 0 && m_buffer.size() >= m_limite)
            tamanho = consumidos = m_limite;
        if (tamanho < 0)
            break;
        if (tamanho > 0)
            mensagens << m_buffer.left(tamanho);
        m_buffer.remove(0, consumidos);
        recomecar();
    }
    return mensagens;
}

QByteArray MontadorMensagens::encerrar()
{
    QByteArray mensagem;
    mensagem.swap(m_buffer);
    recomecar();
    return mensagem;
}

void MontadorMensagens::limpar()
{
    m_buffer.clear();
    recomecar();
}

void MontadorMensagens::recomecar()
{
    m_examinados = 0;
    m_porcento = false;
}

void MontadorMensagens::descartarQuebras()
{
    qsizetype i = 0;
    while (i < m_buffer.size() && (m_buffer[i] == '\r' || m_buffer[i] == '\n'))
        ++i;
    if (i > 0) {
        m_buffer.remove(0, i);
        recomecar();
    }
}

bool MontadorMensagens::terminaEm(qsizetype i, const char *palavra) const
{
    const auto n = qsizetype(std::strlen(palavra));
    return i + 1 >= n && std::memcmp(m_buffer.constData() + i + 1 - n, palavra, size_t(n)) == 0;
}

// Whether a reading starts at i, for a "0" or "1" right after "ERRO1": a reading has 19 digits,
// then its letters and pieces, and its "%" at the 25th character. 1 yes, 0 no, -1 not known
// until more bytes come.
int MontadorMensagens::leituraComeca(qsizetype i) const
{
    constexpr qsizetype kDigitos = 19, kPorcento = 24;
    if (i >= m_buffer.size())
        return -1;
    const char primeiro = m_buffer[i];
    if (primeiro != '0' && primeiro != '1')
        return 1; // not ERRO10 nor ERRO11, whatever follows
    for (qsizetype k = i; k < qMin(m_buffer.size(), i + kDigitos); ++k) {
        if (m_buffer[k] < '0' || m_buffer[k] > '9')
            return 0;
    }
    if (i + kPorcento >= m_buffer.size())
        return -1;
    return m_buffer[i + kPorcento] == '%' ? 1 : 0;
}

qsizetype MontadorMensagens::procurarFim(qsizetype *consumidos)
{
    qsizetype i = m_examinados;
    for (; i < m_buffer.size(); ++i) {
        const char c = m_buffer[i];
        if (c == '\r' || c == '\n') {
            *consumidos = i + 1;
            return i;
        }
        bool fim = (c == 'g' && m_porcento) || (m_tamanhoFixo > 0 && i + 1 == m_tamanhoFixo)
            || terminaEm(i, "ERRO10") || terminaEm(i, "ERRO11") || terminaEm(i, "ERRO2")
            || terminaEm(i, "NO LEIDO");
        if (!fim && terminaEm(i, "ERRO1")) {
            const int leitura = leituraComeca(i + 1);
            if (leitura < 0)
                break; // too early to tell "ERRO1" and a reading from "ERRO10" or "ERRO11"
            fim = leitura > 0;
        }
        if (fim) {
            *consumidos = i + 1;
            return i + 1;
        }
        if (c == '%')
            m_porcento = true;
    }
    m_examinados = i;
    return -1;
}
