#pragma once
// Where printer text goes once a destination is chosen: a file or device, a label printer's raw
// TCP port ("host:port" or "tcp://host:port"), or the default printer fed as a text job.
// Each stage raises Excecao, so callers can tell opening, writing and closing failures apart.
#include <QByteArray>
#include <QString>
#include <memory>

class CanalImpressao {
public:
    virtual ~CanalImpressao() = default;

    // impressoraTexto: the destination names the text printer. Raises when the channel cannot be
    // bound (no default printer for the text channel).
    static std::unique_ptr<CanalImpressao> para(const QString &destino, bool impressoraTexto);
    // "host:port" or "tcp://host:port" with a port from 1 to 65535.
    static bool ehEnderecoDeRede(const QString &destino);

    // Creates or truncates a file; connects to a port.
    virtual void abrir() = 0;
    virtual void escrever(const QByteArray &dados) = 0;
    virtual void fechar() = 0;
};
