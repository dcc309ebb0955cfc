/*
 * Runs a small state machine over one buffer: receber appends a read and calls avancar until a
 * step reports that nothing more can be done, so one read may give several packets or none.
 * Procurando looks for the start text, Dentro for the end of the packet, and Descartando skips to
 * the next stop after an overflow. With neither text set, the buffer and the states are bypassed.
 */
#include "PacoteDados.h"

#include "LigacaoEquipamento.h"
#include "TextoAnsi.h"

PacoteDados::PacoteDados(QObject *dono, qsizetype limite) : QObject(dono), m_limite(qMax<qsizetype>(1, limite)) {}

void PacoteDados::definirTextos(const QString &inicio, const QString &fim)
{
    m_inicio = TextoAnsi::codificar(inicio);
    m_fim = TextoAnsi::codificar(fim);
    m_buffer.clear();
    m_estado = Estado::Procurando;
}

QString PacoteDados::textoInicio() const { return TextoAnsi::decodificar(m_inicio); }

QString PacoteDados::textoFim() const { return TextoAnsi::decodificar(m_fim); }

void PacoteDados::anexar(LigacaoEquipamento *ligacao)
{
    // Without this, the earlier link's bytes would go on arriving and mix with the new link's in
    // the same buffer.
    if (m_conexao)
        disconnect(m_conexao);
    m_ligacao = ligacao;
    if (ligacao)
        m_conexao = connect(ligacao, &LigacaoEquipamento::recebido, this, &PacoteDados::receber);
}

void PacoteDados::receber(const QByteArray &dados)
{
    if (m_inicio.isEmpty() && m_fim.isEmpty()) {
        entregar(dados);
        return;
    }
    m_buffer += dados;
    while (avancar()) {
    }
    limitar();
}

// True while there may be more to do with what is held.
bool PacoteDados::avancar()
{
    switch (m_estado) {
    case Estado::Procurando:
        return procurarInicio();
    case Estado::Dentro:
        return m_fim.isEmpty() ? lerAteInicio() : lerAteFim();
    case Estado::Descartando:
        return descartarAteFim();
    }
    return false;
}

bool PacoteDados::procurarInicio()
{
    if (m_inicio.isEmpty()) {
        m_estado = Estado::Dentro;
        return !m_buffer.isEmpty();
    }
    const qsizetype i = m_buffer.indexOf(m_inicio);
    if (i < 0) {
        // A start text split between two reads must still be found.
        manterCauda(m_inicio.size() - 1);
        return false;
    }
    m_buffer.remove(0, i + m_inicio.size());
    m_estado = Estado::Dentro;
    return true;
}

bool PacoteDados::lerAteInicio()
{
    if (m_buffer.isEmpty())
        return false; // the start came at the end of a read; its text is still on the way
    const qsizetype i = m_buffer.indexOf(m_inicio);
    // With start "S", a read of "S12S34" gives "12" and then "34": the second "S" is left in the
    // buffer for procurarInicio to find.
    entregar(i < 0 ? m_buffer : m_buffer.left(i));
    m_buffer.remove(0, i < 0 ? m_buffer.size() : i);
    m_estado = Estado::Procurando;
    return !m_buffer.isEmpty();
}

bool PacoteDados::lerAteFim()
{
    const qsizetype fim = m_buffer.indexOf(m_fim);
    if (!m_inicio.isEmpty() && m_inicio != m_fim) {
        const qsizetype reinicio = m_buffer.indexOf(m_inicio);
        // The state stays Dentro and the search runs again, so with start "S" and stop "E",
        // "S12S34E" gives only "34". When both texts are the same, the second one has to count as
        // the stop.
        if (reinicio >= 0 && (fim < 0 || reinicio < fim)) {
            m_buffer.remove(0, reinicio + m_inicio.size());
            return true;
        }
    }
    if (fim < 0)
        return false;
    entregar(m_buffer.left(fim));
    m_buffer.remove(0, fim + m_fim.size());
    m_estado = Estado::Procurando;
    return true;
}

bool PacoteDados::descartarAteFim()
{
    const qsizetype fim = m_buffer.indexOf(m_fim);
    if (fim < 0) {
        // A stop text may be split between two reads: of a three-byte stop, the last two bytes
        // held are enough to complete it.
        manterCauda(m_fim.size() - 1);
        return false;
    }
    m_buffer.remove(0, fim + m_fim.size());
    m_estado = Estado::Procurando;
    return true;
}

void PacoteDados::manterCauda(qsizetype tamanho)
{
    if (m_buffer.size() > tamanho)
        m_buffer.remove(0, m_buffer.size() - tamanho);
}

void PacoteDados::entregar(const QByteArray &dados)
{
    if (!dados.isEmpty())
        emit pacote(dados);
}

// Called once the loop is done, so only a packet still waiting for its end is measured; one that
// arrives complete within a read is handed over whatever its size.
void PacoteDados::limitar()
{
    if (m_estado != Estado::Dentro || m_buffer.size() <= m_limite)
        return;
    m_buffer.clear();
    m_estado = m_fim.isEmpty() ? Estado::Procurando : Estado::Descartando;
}
