/*
 * Finds printers known to CUPS and sends label data to one of them as a job holding a single
 * document. A print goes through criarTrabalho, enviar and concluir in that order, which imprimir
 * chains. The stages share the job id, the open-document flag and the last error. A non-zero job
 * id means the destructor still has a job to cancel.
 */
#include "Spooler.h"

#include <QStringList>
#include <cups/cups.h>

namespace {

// Installed printers (queues), in the print service's order.
QStringList impressorasInstaladas()
{
    cups_dest_t *destinos = nullptr;
    const int total = cupsGetDests2(CUPS_HTTP_DEFAULT, &destinos);
    QStringList nomes;
    for (int i = 0; i < total; ++i) {
        if (!destinos[i].instance) // instances are option sets of a queue, not printers
            nomes << QString::fromUtf8(destinos[i].name);
    }
    cupsFreeDests(total, destinos);
    return nomes;
}

int codigoDoServico()
{
    // CUPS reports 0 for success, so a failed stage that finds 0 here gets the internal-error
    // status instead: m_erro is not left at 0 by a failure.
    const int codigo = static_cast<int>(cupsLastError());
    return codigo != 0 ? codigo : static_cast<int>(IPP_STATUS_ERROR_INTERNAL);
}

} // namespace

QString Spooler::impressoraPadrao()
{
    // CUPS gives a null pointer when there is no default, and fromUtf8 turns it into an empty
    // string.
    return QString::fromUtf8(cupsGetDefault2(CUPS_HTTP_DEFAULT));
}

QString Spooler::localizarImpressora(const QString &filtro)
{
    if (!filtro.isEmpty()) {
        const QString procurado = filtro.toUpper();
        for (const QString &nome : impressorasInstaladas()) {
            if (nome.toUpper().contains(procurado))
                return nome;
        }
    }
    return impressoraPadrao();
}

bool Spooler::existe(const QString &impressora)
{
    return impressorasInstaladas().contains(impressora, Qt::CaseInsensitive);
}

Spooler::Spooler(const QString &impressora, Formato formato) : m_impressora(impressora), m_formato(formato) {}

Spooler::~Spooler()
{
    if (m_trabalho != 0)
        cupsCancelJob2(CUPS_HTTP_DEFAULT, m_impressora.toUtf8().constData(), m_trabalho, 1);
}

bool Spooler::criarTrabalho(const QString &titulo)
{
    m_trabalho = cupsCreateJob(CUPS_HTTP_DEFAULT, m_impressora.toUtf8().constData(),
                               titulo.toUtf8().constData(), 0, nullptr);
    if (m_trabalho == 0)
        m_erro = codigoDoServico();
    return m_trabalho != 0;
}

bool Spooler::enviar(const QByteArray &dados)
{
    const char *formato = m_formato == Formato::Bruto ? CUPS_FORMAT_RAW : CUPS_FORMAT_TEXT;
    // The first call opens the document in the chosen format; later calls append to it, so data
    // may come in pieces.
    if (!m_documentoAberto) {
        if (cupsStartDocument(CUPS_HTTP_DEFAULT, m_impressora.toUtf8().constData(), m_trabalho, "etiqueta", formato,
                              1) != HTTP_STATUS_CONTINUE) {
            m_erro = codigoDoServico();
            return false;
        }
        m_documentoAberto = true;
    }
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, dados.constData(), static_cast<size_t>(dados.size()))
        != HTTP_STATUS_CONTINUE) {
        m_erro = codigoDoServico();
        return false;
    }
    return true;
}

bool Spooler::concluir()
{
    const bool ok = cupsFinishDocument(CUPS_HTTP_DEFAULT, m_impressora.toUtf8().constData()) == IPP_STATUS_OK;
    m_documentoAberto = false;
    // A failure keeps the job id, so the destructor still cancels the job.
    if (!ok) {
        m_erro = codigoDoServico();
        return false;
    }
    m_trabalho = 0; // handed over: no longer ours to cancel
    return true;
}

bool Spooler::imprimir(const QString &titulo, const QByteArray &dados)
{
    // Stops at the first failing stage, whose code stays in m_erro.
    return criarTrabalho(titulo) && enviar(dados) && concluir();
}
