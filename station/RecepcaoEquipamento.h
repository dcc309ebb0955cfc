#pragma once
// Where a reading thread's links deliver: each text goes into the thread's own slots as it
// arrives, on whichever thread the link hands it over (the listener's on the equipment thread),
// and what the links report goes to the log. Holds only what is safe from any thread, shared
// with the thread, so a link that delivers late reaches nothing freed.
#include <QByteArray>
#include <QString>
#include <memory>

class EventosLeitura;
class LigacaoEquipamento;
class LigacaoClienteTcp;
class LigacaoPortaSerial;
class LigacaoServidorTcp;
class PacoteDados;
class TextosRecebidos;

class RecepcaoEquipamento {
public:
    RecepcaoEquipamento(std::shared_ptr<TextosRecebidos> textos, std::shared_ptr<EventosLeitura> eventos);

    // The conveyor controller's messages, each with its connection.
    void escutarControlador(LigacaoServidorTcp *servidor) const;
    // The supplier's server (Aplipack) the station connects to.
    void escutarServidorFornecedor(LigacaoClienteTcp *cliente) const;
    // The station's own barcode reader, packet by packet.
    void escutarLeitor(PacoteDados *pacotes) const;
    void escutarBalancaSerial(PacoteDados *pacotes) const;
    void escutarBalancaTcp(LigacaoClienteTcp *cliente) const;
    // A serial port's failures and recoveries, for the log.
    void relatarPortaSerial(LigacaoPortaSerial *porta) const;

private:
    // A reading the thread cannot take in time is refused here, on the record, never dropped unseen.
    void enfileirar(int slot, const QString &texto, quint64 conexao) const;
    void monitorar(const QString &texto) const;
    // A supplier link's failures and dropped bytes, for the log.
    void relatarFornecedor(LigacaoEquipamento *ligacao) const;

    std::shared_ptr<TextosRecebidos> m_textos;
    std::shared_ptr<EventosLeitura> m_eventos;
};
