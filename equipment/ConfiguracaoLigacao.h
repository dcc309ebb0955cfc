#pragma once
// Where a link goes, kept apart from the link so that the factory (and a test standing in
// for it) can build any kind from the same settings.
#include <QString>

struct ConfiguracaoLigacao {
    enum class Tipo { ServidorTcp, ClienteTcp };
    Tipo tipo = Tipo::ServidorTcp;
    QString host;       // client: where to connect; server: empty listens on every address
    quint16 porta = 0;
};
