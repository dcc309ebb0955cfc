#pragma once
// Opening, closing and finding the station's scale and reader ports from its equipment
// parameters. Everything here runs on the window's thread, except DesconectarPeriferico,
// which the reading thread also calls when its cycle ends.
#include "ConfiguracaoLigacao.h"
#include "TParametrizacaoPeriferico.h"

#include <QString>
#include <optional>

class LigacaoClienteTcp;
class LigacaoEquipamento;
class LigacaoPortaSerial;
class PacoteDados;

// The settings tables. An empty result means "not in the table: leave the port as it is".
std::optional<qint32> VelocidadeBalanca(qint32 bitsSegundos);
std::optional<qint32> VelocidadeLeitor(qint32 bitsSegundos);
std::optional<int> BitsDadosPorta(qint32 bitsDados);
ConfiguracaoLigacao::BitsParada BitsParadaPorta(double bitsParada);
ConfiguracaoLigacao::Paridade ParidadePorta(TParidadePeriferico paridade);
ConfiguracaoLigacao::Fluxo FluxoPorta(TControleFluxo fluxo);

// The scale's (reader's) fields of the record written over `base`, the port name included.
ConfiguracaoLigacao ConfiguracaoBalanca(const ConfiguracaoLigacao &base, const TParametrizacaoPeriferico &p);
ConfiguracaoLigacao ConfiguracaoLeitor(const ConfiguracaoLigacao &base, const TParametrizacaoPeriferico &p);

// The folder of the ports' settings file, with a final separator; created when missing.
QString PastaTemporaria();
// Stores the port's settings in folder + file (a blank folder: PastaTemporaria), one INI
// section per port name. Errors are swallowed.
void GravarConfiguracaoPorta(const LigacaoPortaSerial *porta, const QString &pasta, const QString &arquivo);
// An open serial port stores its settings in PORT.INI, drops what is buffered and closes; an
// active TCP link closes. Anything else is left alone. Never raises.
void DesconectarPeriferico(LigacaoEquipamento *ligacao);
// Whether the device behind the name exists and nobody else holds it.
bool PortaSerialExiste(const QString &nome);
// Moves the port to `nome`, opens it and returns the first text that arrives within about
// 31 × 4 ms, or empty. The port is left open on that name when it could be opened.
QString LerPortaSerial(LigacaoPortaSerial *porta, const QString &nome);
// Only when the record asks for it: looks for the scale on the port's name, then COM1..COM20,
// and stores the name where it answered when that differs from the record's.
void DetectarPortaBalanca(const TParametrizacaoPeriferico &p, LigacaoPortaSerial *porta);
// Stores the port on the record's scale item. Database errors reach the caller.
void AtualizarPortaBalanca(const TParametrizacaoPeriferico &p, const QString &porta);
// Gives the connection 600 ms while the window goes on; warns when it is not up by then.
bool AguardarConexaoSocket(LigacaoClienteTcp *cliente);
// True only when a serial port was opened; a TCP scale is checked by AguardarConexaoSocket.
bool ConectarPerifericoBalanca(LigacaoEquipamento *ligacao, const TParametrizacaoPeriferico &p);
bool ConectarPerifericoLeitor(LigacaoPortaSerial *porta, PacoteDados *pacote, const TParametrizacaoPeriferico &p);
