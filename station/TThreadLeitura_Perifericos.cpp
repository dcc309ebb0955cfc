// Building and opening the thread's own links at its creation (on the window's thread): the
// supplier's socket, or the station's own barcode reader and scale.
#include "TThreadLeitura.h"

#include "Advertencia.h"
#include "EsperaConexao.h"
#include "FabricaLigacoes.h"
#include "LigacaoClienteTcp.h"
#include "LigacaoPortaSerial.h"
#include "LigacaoServidorTcp.h"
#include "PacoteDados.h"
#include "RecepcaoEquipamento.h"
#include "Rotinas.h"
#include "RotinasPorta.h"
#include "TQuery.h"

namespace {

// Code 0 stands for no character and gives an empty string, while 13 gives a one-character string
// holding a carriage return.
QString caractere(qint32 codigo)
{
    return codigo == 0 ? QString() : QString(QChar(char16_t(codigo)));
}

// A port comes from the database as a number, so it is checked before it is narrowed: 9100 stays
// 9100, and 0, -1 or 70000 become 0. The narrowing alone would wrap 70000 round to 4464, a port
// that looks valid.
quint16 portaValida(double porta)
{
    return porta >= 1 && porta <= 65535 ? quint16(porta) : 0;
}

// Code, product, pieces and weight: positions 1 to 25 of every Aplipack message.
constexpr int kTamanhoMensagemAplipack = 25;

} // namespace

// The type named in the configuration must match T. When the factory builds another kind, the cast
// gives null and the object is deleted at once, or it would stay as an unused child of this thread
// object. Callers therefore have to test for null.
template <typename T> T *TThreadLeitura::criarLigacao(const ConfiguracaoLigacao &configuracao)
{
    // This thread's, not the window's it may outlive: freed by FecharLigacoes, or with this object.
    LigacaoEquipamento *ligacao = FabricaLigacoes::criar(configuracao, this);
    auto *tipada = qobject_cast<T *>(ligacao);
    if (ligacao && !tipada)
        delete ligacao;
    return tipada;
}

RecepcaoEquipamento TThreadLeitura::Recepcao() const { return RecepcaoEquipamento(m_textos, m_eventos); }

// The set-up goes on while the connection comes up; the operator is warned if it is not up in
// time.
void TThreadLeitura::AvisarSemConexao(LigacaoClienteTcp *cliente)
{
    // With no wait to follow there is no outcome to report, and nothing is connected.
    EsperaConexao *espera = EsperaConexao::iniciar(cliente);
    if (!espera)
        return;
    // The text is built now, while the client is at hand: the handler below keeps only copies of
    // the text and of the warning's destination, so it touches neither the client nor this object
    // when the wait ends.
    const QString aviso = AvisoPortaIndisponivel(cliente->host() + QLatin1Char(':') + QString::number(cliente->porta()));
    QObject::connect(espera, &EsperaConexao::terminada, espera,
                     [aviso, destino = DestinoAvisos()](bool conectada) {
                         if (!conectada)
                             Advertencia::mostrar(aviso, destino);
                     });
}

// Records the serial port found by DetectarPortaBalanca. It runs from that search's callback,
// possibly long after the set-up, so it works only from the record and port passed to it.
void TThreadLeitura::AtualizarPortaBalanca(const TParametrizacaoPeriferico &p, const QString &porta)
{
    // A search that found no port leaves the recorded one as it is.
    if (porta.trimmed().isEmpty())
        return;
    TQuery q;
    // The port is set by a function called inside a select, which is why the statement is run with
    // Open and its result is not read.
    q.SQL << QStringLiteral("select orvex_pcp.pkg_parametro_balanca_item_setar_porta_serial_balanca(")
          << QStringLiteral("         :p_id_parametro_balanca_item, :p_porta) from dual");
    q.ParamByName(QStringLiteral("p_id_parametro_balanca_item")).AsFloat(p.id_parametro_balanca_item.toDouble());
    q.ParamByName(QStringLiteral("p_porta")).AsString(porta);
    q.Open();
}

// Chooses the one kind of equipment this thread will talk to. A missing scale set-up stops the
// creation here and ConectarTorfresma stops it by itself, while ConectarAplipack only warns and
// lets the thread start.
void TThreadLeitura::VerificarPerifericos(const InicioLeitura &inicio)
{
    // Comes first because the connection methods take their host and port from Q_LinhaProducao.
    AbrirLinhaProducao(vLinhaSelecionada);
    vHabilitado_UE = Q_Parametros->FieldByName(QStringLiteral("Habilitado_UE")).AsFloat() == 1;
    // Must come before the choice below: with all lines selected, one Aplipack line among them is
    // enough to send the station to the supplier's server.
    if (vDescricaoLinhaSelecionada == QLatin1String("TODAS") && inicio.haLinhasAplipack)
        vEsteira = QStringLiteral("Aplipack");

    if (vEsteira == QLatin1String("Aplipack"))
        ConectarAplipack(inicio);
    else if (vEsteira == QLatin1String("Torfresma"))
        ConectarTorfresma();
    else if (!PrepararBalancaELeitor())
        m_criacaoInterrompida = true;
}

void TThreadLeitura::ConectarAplipack(const InicioLeitura &inicio)
{
    // With all lines selected there is no single line to take the address from, so the one
    // gathered at the start is used instead.
    const bool todas = vDescricaoLinhaSelecionada == QLatin1String("TODAS");
    ConfiguracaoLigacao configuracao;
    configuracao.tipo = ConfiguracaoLigacao::Tipo::ClienteTcp;
    configuracao.host =
        todas ? inicio.hostAplipack : Q_LinhaProducao->FieldByName(QStringLiteral("host_automatizacao")).AsString();
    configuracao.porta = portaValida(
        todas ? inicio.portaAplipack : Q_LinhaProducao->FieldByName(QStringLiteral("port_automatizacao")).AsFloat());
    configuracao.mensagensInteiras = true;
    configuracao.tamanhoMensagem = kTamanhoMensagemAplipack;
    ssClientAutomatizacao = criarLigacao<LigacaoClienteTcp>(configuracao);
    if (!ssClientAutomatizacao)
        return;
    // Listening and publishing come before the opening, so that what the link reports while it
    // opens already has a receiver.
    Recepcao().escutarServidorFornecedor(ssClientAutomatizacao.data());
    m_eventos->publicarLigacao(tr("Servidor Aplipack"), ssClientAutomatizacao.data());
    QString erro;
    // An empty error text is shown as a missing automation address. The link is kept and the
    // creation goes on.
    if (!ssClientAutomatizacao->abrir(&erro)) {
        Avisar(tr("Não foi possível abrir a porta de comunicação \"")
                             + (erro.isEmpty() ? tr("endereço de automação não informado") : erro));
        return;
    }
    // A successful return means only that the attempt has begun, so the wait for the connection
    // itself starts here.
    AvisarSemConexao(ssClientAutomatizacao.data());
}

void TThreadLeitura::ConectarTorfresma()
{
    // Kept as read, because an invalid value is quoted in the error below: 70000 becomes port 0 in
    // the configuration, but the operator is told 70000.
    const double porta = Q_LinhaProducao->FieldByName(QStringLiteral("port_automatizacao")).AsFloat();
    ConfiguracaoLigacao configuracao;
    configuracao.tipo = ConfiguracaoLigacao::Tipo::ServidorTcp;
    // The line's address when it names one; every interface only when it names none.
    configuracao.host = Q_LinhaProducao->FieldByName(QStringLiteral("host_automatizacao")).AsString().trimmed();
    configuracao.porta = portaValida(porta);
    configuracao.mensagensInteiras = true;
    auto *servidor = criarLigacao<LigacaoServidorTcp>(configuracao);
    if (!servidor)
        return;
    ssServerAutomatizacao = servidor;
    Recepcao().escutarControlador(servidor);
    m_eventos->publicarLigacao(tr("Controlador Torfresma"), servidor);
    QString erro;
    // A server already active is not opened again. A failed opening that gives no text gets a
    // generic one, since from here on an empty error means success.
    if (!servidor->ativa() && !servidor->abrir(&erro) && erro.isEmpty())
        erro = QStringLiteral("falha desconhecida");
    // Tested after the opening and whatever its result: listening on port 0 can succeed on a port
    // picked by the system, which the controller would not know.
    if (configuracao.porta == 0)
        erro = QStringLiteral("porta de automação inválida (%1)").arg(porta);
    // A station that cannot listen would show running and never receive a reading: it stays
    // stopped, with the cause and the failed link on the window, like a line stopped by an error.
    if (!erro.isEmpty()) {
        m_criacaoInterrompida = true;
        m_eventos->publicarErroThread(true);
        const QString causa = tr("Não foi possível abrir a porta de comunicação \"") + erro;
        Monitorar(causa);
        m_eventos->publicarCausaParada(causa);
        // The link goes with the thread that is not started; its failure stays on the link line.
        const bool falhou = servidor->estado() == LigacaoEquipamento::Estado::Falhou;
        MostrarLigacaoAvulsa(tr("Controlador Torfresma") + QLatin1Char(' ') + servidor->endereco(),
                             LigacaoEquipamento::Estado::Falhou, falhou ? servidor->detalheEstado() : erro);
    }
}

// The station's own reader and scale. False when the thread must not be created.
bool TThreadLeitura::PrepararBalancaELeitor()
{
    const RecepcaoEquipamento recepcao = Recepcao();
    ConfiguracaoLigacao serial;
    serial.tipo = ConfiguracaoLigacao::Tipo::Serial;
    // Created without port settings; SetarConfiguracaoLeitor connects it once the station's record
    // is loaded.
    ComPortLeitor = criarLigacao<LigacaoPortaSerial>(serial);
    if (ComPortLeitor)
        recepcao.relatarPortaSerial(ComPortLeitor.data());
    m_eventos->publicarLigacao(tr("Leitor"), ComPortLeitor.data());
    DataPacketLeitor = new PacoteDados(this);
    recepcao.escutarLeitor(DataPacketLeitor.data());

    // Closed first so that the new parameters take effect when it is opened again.
    Q_Balanca->Close();
    Q_Balanca->ParamByName(QStringLiteral("NOME_ESTACAO")).AsString(RetornaNomeEstacao());
    Q_Balanca->ParamByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat(vEmpresaSelecionada);
    Q_Balanca->Open();
    if (Q_Balanca->IsEmpty()) {
        Avisar(tr("ATENÇÃO! Não existem balanças parametrizadas. Por favor verifique."));
        return false;
    }
    // The scale's serial port is its entry of the station's scale list (SetarConfiguracaoBalanca).
    DataPacketBalanca = new PacoteDados(this);
    recepcao.escutarBalancaSerial(DataPacketBalanca.data());
    // Made whatever the scale's communication type, which is known only after the record is
    // loaded; SetarConfiguracaoBalanca then uses it or disconnects it.
    ConfiguracaoLigacao cliente;
    cliente.tipo = ConfiguracaoLigacao::Tipo::ClienteTcp;
    ssClientBalanca = criarLigacao<LigacaoClienteTcp>(cliente);
    if (ssClientBalanca)
        recepcao.escutarBalancaTcp(ssClientBalanca.data());

    parametrizado = true;
    parametroPeriferico = CarregarParametrizacaoPeriferico(
        int(vEmpresaSelecionada), RetornaNomeEstacao(),
        int(Q_Balanca->FieldByName(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM")).AsFloat()));
    // Checked on the loaded record: before loading it would always read as unset.
    if (parametroPeriferico.TerminalSemPortaSerial != 0) {
        Avisar(tr("ATENÇÃO! Terminal sem porta serial configurada. Por favor verifique."));
        return false;
    }
    // The list has to exist before SetarConfiguracaoBalanca, which looks up the scale's serial
    // port in it.
    CriaListaBalanca();
    SetarConfiguracaoLeitor();
    // The generic routine only adds its weight-reading parameters; the link is set up in the same
    // way for every routine.
    if (parametroPeriferico.TipoRotinaBalanca == QLatin1String("G"))
        SetarConfiguracaoBalancaGenerica();
    SetarConfiguracaoBalanca();
    return true;
}

// One link per scale port of the station, at the port's position; an item that is neither
// serial nor TCP keeps its position with an empty entry.
void TThreadLeitura::CriaListaBalanca()
{
    // A second run would append every port again to the list.
    if (m_listaCriada)
        return;
    m_listaCriada = true;
    Q_ListaBalanca->Close();
    Q_ListaBalanca->ParamByName(QStringLiteral("CODIGO_EMPRESA")).AsInteger(qint64(vEmpresaSelecionada));
    Q_ListaBalanca->ParamByName(QStringLiteral("NOME_ESTACAO")).AsString(RetornaNomeEstacao());
    Q_ListaBalanca->Open();
    for (Q_ListaBalanca->First(); !Q_ListaBalanca->Eof(); Q_ListaBalanca->Next()) {
        // Each port's own record; the active record stays the default item's.
        const TParametrizacaoPeriferico item = CarregarParametrizacaoPeriferico(
            int(vEmpresaSelecionada), RetornaNomeEstacao(),
            int(Q_ListaBalanca->FieldByName(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM")).AsFloat()));
        ConfiguracaoLigacao configuracao;
        LigacaoEquipamento *ligacao = nullptr;
        if (item.balancaComunicacao == QLatin1String("S")) {
            configuracao.tipo = ConfiguracaoLigacao::Tipo::Serial;
            ligacao = criarLigacao<LigacaoPortaSerial>(configuracao);
        } else if (item.balancaComunicacao == QLatin1String("I")) {
            configuracao.tipo = ConfiguracaoLigacao::Tipo::ClienteTcp;
            ligacao = criarLigacao<LigacaoClienteTcp>(configuracao);
        }
        // Appended even when null, because the list is read by position: with a serial item, an
        // unknown one and another serial one, INDICE 2 must still find the third.
        FListaDeBalanca.emplace_back(ligacao);
    }
}

void TThreadLeitura::SetarConfiguracaoLeitor()
{
    if (!ComPortLeitor || !DataPacketLeitor)
        return;
    const ResultadoConexao leitor = ConectarPerifericoLeitor(ComPortLeitor.data(), DataPacketLeitor.data(), parametroPeriferico);
    if (!leitor.aviso.isEmpty())
        Avisar(leitor.aviso);
}

// Copies the layout of the scale's string from the active record to objBalanca, and publishes it
// only when every value is set, so that no half-filled layout goes out.
void TThreadLeitura::SetarConfiguracaoBalancaGenerica()
{
    const TParametrizacaoPeriferico &p = parametroPeriferico;
    objBalanca.setPosicaoCaracterEstabilizacao(qint16(p.PosicoesInicioEstab));
    objBalanca.setCaracterPesoEstavel(p.CaracterEstab);
    objBalanca.setPosicaoInicioPeso(qint16(p.PosicoesInicioPeso));
    objBalanca.setTamanhoPeso(qint16(p.TamanhoString));
    objBalanca.setCasasDecimaisPeso(qint16(p.NumeroDecimais));
    objBalanca.setUtilizaEstabilizacaoBalanca(qint16(p.UtilizaEstabilizacaoBalanca));
    objBalanca.setQuantidadeVerificacoesPeso(qint16(p.QuantidadeVerificacaoPeso));
    objBalanca.setUtilizaProtocoloPrt1(p.protocoloBalancaPrix == 1);
    objBalanca.setTamanhoBuffer(qint16(p.TamanhoBuffer));
    objBalanca.setCaracterInicioString(p.CaracterInicio);
    m_eventos->publicarBalanca(objBalanca);
}

// Connects the scale by the active record's type, "S" for serial or "I" for TCP, and disconnects
// the other path first so that only one delivers weights. With another value it does nothing.
void TThreadLeitura::SetarConfiguracaoBalanca()
{
    const QString comunicacao = parametroPeriferico.balancaComunicacao;
    if (comunicacao == QLatin1String("S")) {
        DesconectarPeriferico(ssClientBalanca.data());
        // A position counted from 0 in FListaDeBalanca: with two entries, 0 and 1 are accepted,
        // and 2 or -1 gives no port.
        const qint64 indice = Q_Balanca->FieldByName(QStringLiteral("INDICE")).AsInteger();
        LigacaoEquipamento *entrada =
            indice >= 0 && indice < qint64(FListaDeBalanca.size()) ? FListaDeBalanca[size_t(indice)].data() : nullptr;
        // Null also when the entry is empty or is a TCP link, and the scale then stays
        // unconnected.
        ComPortBalanca = qobject_cast<LigacaoPortaSerial *>(entrada);
        if (!ComPortBalanca)
            return;
        Recepcao().relatarPortaSerial(ComPortBalanca.data());
        m_eventos->publicarLigacao(tr("Balança"), ComPortBalanca.data());
        // The delimiters are set before the packet is attached to the port, so that the first
        // bytes are already split by them.
        DataPacketBalanca->definirTextos(caractere(parametroPeriferico.CaracterInicio),
                                         caractere(parametroPeriferico.CaracterFim));
        DataPacketBalanca->anexar(ComPortBalanca.data());
        if (ComPortBalanca->ativa())
            ComPortBalanca->fechar();
        const ResultadoConexao balanca = ConectarPerifericoBalanca(ComPortBalanca.data(), parametroPeriferico);
        if (!balanca.aviso.isEmpty())
            Avisar(balanca.aviso);
        // Must be set before the search below, whose callback takes a copy of the record and uses
        // this id to store the port found.
        parametroPeriferico.id_parametro_balanca_item =
            Q_Balanca->FieldByName(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM")).AsVariant();
        // The search runs while the station starts; its outcome needs nothing of the thread.
        DetectarPortaBalanca(parametroPeriferico, ComPortBalanca.data(),
                             [p = parametroPeriferico, avisar = DestinoAvisos()](const DeteccaoBalanca &deteccao) {
                                 if (!deteccao.aviso.isEmpty())
                                     Advertencia::mostrar(deteccao.aviso, avisar);
                                 try {
                                     AtualizarPortaBalanca(p, deteccao.portaEncontrada);
                                 } catch (const std::exception &erro) {
                                     // Nothing above this call to take it: the operator is told.
                                     Advertencia::mostrar(MensagemDaExcecao(erro), avisar);
                                 }
                             });
    } else if (comunicacao == QLatin1String("I")) {
        // A connection already active is left alone, so calling this again does not interrupt it.
        if (!ssClientBalanca || ssClientBalanca->ativa())
            return;
        DesconectarPeriferico(ComPortBalanca.data());
        m_eventos->publicarLigacao(tr("Balança"), ssClientBalanca.data());
        const ResultadoConexao balanca = ConectarPerifericoBalanca(ssClientBalanca.data(), parametroPeriferico);
        if (!balanca.aviso.isEmpty())
            Avisar(balanca.aviso);
        AvisarSemConexao(ssClientBalanca.data());
    }
}
