#pragma once
// The station listening for a conveyor controller. Replies go to the oldest client still
// connected; what any client sends is handed on as it arrives.
#include "ConfiguracaoLigacao.h"
#include "LigacaoEquipamento.h"

#include <QList>
#include <QPointer>
#include <atomic>

class QTcpServer;
class QTcpSocket;

class LigacaoServidorTcp : public LigacaoEquipamento {
    Q_OBJECT
public:
    LigacaoServidorTcp(const ConfiguracaoLigacao &configuracao, QObject *dono = nullptr);
    ~LigacaoServidorTcp() override;

    bool abrir(QString *erro) override;
    void fechar() override;
    bool ativa() const override;
    bool enviar(const QByteArray &dados) override;

    quint16 portaEscutada() const;
    int clientesConectados() const { return m_clientes.load(); }

private:
    void aceitar();
    void escrever(const QByteArray &dados);
    void desconectarClientes();

    ConfiguracaoLigacao m_configuracao;
    QTcpServer *m_servidor = nullptr;
    QList<QPointer<QTcpSocket>> m_conexoes; // window thread only, oldest first
    // Read by the reading thread to tell a reply that can be delivered from one that cannot.
    std::atomic<int> m_clientes{0};
};
