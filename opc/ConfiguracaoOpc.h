#pragma once
// Where a server name leads: an "opc.tcp://" address as written, or the address the station's
// local settings give the name in [servidores_opc], with the namespace its items live in.
// An address may carry the namespace after a '#' ("opc.tcp://10.0.0.5:4840/plc#urn:example:plc"
// or "...#3"); a .namespace key of the name, when given, wins over it.
//
//   [servidores_opc]
//   LINHA1=opc.tcp://10.0.0.5:4840/plc
//   LINHA1.namespace=urn:example:plc      ; a namespace URI, or an index such as 3
//
// Names and keys compare without case. The file is ORVEX_STATION_INI, else
// ~/.config/orvex/station.ini.
#include "EnderecoOpc.h"

#include <string>

class ConfiguracaoOpc {
public:
    // Resolves `servidor`; a bare name without an entry means the server at the default port
    // of `maquina` (this computer when empty). Throws ErroOpc for an address it cannot read.
    static EnderecoOpc resolver(const std::string &maquina, const std::string &servidor);
    // Splits "opc.tcp://host[:port][/path][#namespace]" (host may be "[v6]"). Throws ErroOpc.
    static EnderecoOpc lerUrl(const std::string &url);
    static std::string arquivo();
    // The value of `chave` in `secao` of an INI file, without case; empty when absent.
    static std::string valor(const std::string &arquivo, const std::string &secao, const std::string &chave);
};
