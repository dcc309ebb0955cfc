#include "BuscaPortaBalanca.h"

#include "LigacaoPortaSerial.h"
#include "PassagemEntreThreads.h"
#include "ThreadEquipamento.h"

#include <QTimer>

namespace {

ConfiguracaoLigacao semEnquadramento(ConfiguracaoLigacao c)
{
    // Any byte tells that a device is there: no packet needs to be complete.
    c.textoInicio.clear();
    c.textoFim.clear();
    return c;
}

} // namespace

void BuscaPortaBalanca::iniciar(const ConfiguracaoLigacao &configuracao, const QStringList &nomes, QObject *contexto,
                                std::function<void(int)> aoTerminar)
{
    auto *busca = new BuscaPortaBalanca(configuracao, nomes);
    // Both before the search starts, so that no result can come ahead of its receiver.
    connect(busca, &BuscaPortaBalanca::terminada, contexto, std::move(aoTerminar));
    connect(contexto, &QObject::destroyed, busca, &QObject::deleteLater);
    busca->moveToThread(ThreadEquipamento::thread());
    PassagemEntreThreads::naFila(busca, [busca] {
        // Freed with the equipment thread when the module ends in the middle of a search.
        busca->setParent(ThreadEquipamento::abrigo());
        busca->provarAPartirDe(0);
    });
}

BuscaPortaBalanca::BuscaPortaBalanca(const ConfiguracaoLigacao &configuracao, const QStringList &nomes)
    : m_nomes(nomes), m_sonda(new LigacaoPortaSerial(semEnquadramento(configuracao), this)), m_prazo(new QTimer(this))
{
    m_prazo->setSingleShot(true);
    connect(m_prazo, &QTimer::timeout, this, [this] { provarAPartirDe(m_atual + 1); });
    connect(m_sonda, &LigacaoEquipamento::recebido, this, [this](const QByteArray &dados) {
        if (!dados.isEmpty() && m_prazo->isActive())
            terminar(m_atual);
    });
}

// A port that cannot be opened (missing, taken) is passed over at once.
void BuscaPortaBalanca::provarAPartirDe(int indice)
{
    m_sonda->fechar();
    for (m_atual = indice; m_atual < m_nomes.size(); ++m_atual) {
        m_sonda->definirNomePorta(m_nomes.at(m_atual));
        if (m_sonda->abrir(nullptr)) {
            m_prazo->start(kEsperaPorPortaMs);
            return;
        }
    }
    terminar(-1);
}

void BuscaPortaBalanca::terminar(int indice)
{
    if (m_terminada)
        return;
    m_terminada = true;
    m_prazo->stop();
    m_sonda->fechar();
    emit terminada(indice);
    deleteLater();
}
