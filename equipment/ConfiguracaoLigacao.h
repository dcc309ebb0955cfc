#pragma once
// Where a link goes, kept apart from the link so that the factory (and a test standing in
// for it) can build any kind from the same settings.
#include "ParametrosSerial.h"

#include <QString>

struct ConfiguracaoLigacao {
    enum class Tipo { ServidorTcp, ClienteTcp, Serial };
    enum class BitsParada { Um, UmEMeio, Dois };

    Tipo tipo = Tipo::ServidorTcp;
    QString host;       // client: where to connect; server: the address (or name) to listen on, empty every address
    quint16 porta = 0;
    // TCP to a conveyor controller: hand over whole messages (MontadorMensagens) rather than
    // reads as they come; a supplier whose messages have a fixed length gives it here.
    bool mensagensInteiras = false;
    int tamanhoMensagem = 0;

    // Serial: the port as the ERP names it ("COM3"); MapeamentoPortas finds the device.
    QString portaSerial;
    qint32 velocidade = 9600;
    int bitsDados = 8;
    BitsParada bitsParada = BitsParada::Um;
    TParidadePeriferico paridade = ppNenhum;
    TControleFluxo fluxo = cfNenhum;
    // Serial framing (see PacoteDados); both empty hands the bytes over as they arrive.
    QString textoInicio;
    QString textoFim;
};
