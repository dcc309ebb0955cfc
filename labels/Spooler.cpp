#include "Spooler.h"

// No print service is reached yet: the station behaves as a workstation without printers,
// so every spooled label fails loudly instead of vanishing.

QString Spooler::impressoraPadrao()
{
    return QString();
}

QString Spooler::localizarImpressora(const QString &filtro)
{
    Q_UNUSED(filtro);
    return impressoraPadrao();
}

bool Spooler::existe(const QString &impressora)
{
    Q_UNUSED(impressora);
    return false;
}

Spooler::Spooler(const QString &impressora, Formato formato) : m_impressora(impressora), m_formato(formato) {}

Spooler::~Spooler() = default;

bool Spooler::criarTrabalho(const QString &titulo)
{
    Q_UNUSED(titulo);
    m_erro = kImpressoraAusente;
    return false;
}

bool Spooler::enviar(const QByteArray &dados)
{
    Q_UNUSED(dados);
    m_erro = kImpressoraAusente;
    return false;
}

bool Spooler::concluir()
{
    m_erro = kImpressoraAusente;
    return false;
}

bool Spooler::imprimir(const QString &titulo, const QByteArray &dados)
{
    return criarTrabalho(titulo) && enviar(dados) && concluir();
}
