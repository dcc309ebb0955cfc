/*
 * Sets up and takes down the database a label suite runs on. The constructor has the module adopt
 * a session before the first TQuery uses it, chooses company 1 there, inserts the company, line
 * and numbering rows, and installs the message recorder. rodar() blocks until one request ends.
 * The destructor waits for running threads before it takes away the recorder and connection they
 * use.
 */
#include "BancoEtiqueta.h"

#include "TDatabase.h"
#include "TQuery.h"

BancoEtiqueta::BancoEtiqueta(const QString &suite)
    : m_banco(std::make_unique<BancoTeste>(suite)), m_db(std::make_unique<TDatabase>(QStringLiteral("Data_Base")))
{
    qputenv("ClientName", "estacao01");
    m_db->Adopt(m_banco->novaSessao());
    TQuery empresa;
    empresa.SQL << QStringLiteral("select orvex.pkg_orvex_set_empresa(1)");
    empresa.ExecSQL();
    m_banco->admin("insert into orvex_fis.empresa (codigo_empresa, razao_social, sif) values (1, 'Empresa', '123');"
                   "insert into orvex_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, codigo_fabrica)"
                   " values (10, 1, 'Linha', 7);"
                   "insert into orvex_pcp.parametro_numero_etiqueta (codigo_empresa, formato_numero_caixa,"
                   " imprime_empresa) values (1, '00000000', 1)");
    MensagemPadraoTeste::substituir([this](const MensagemPadrao &m) { mensagens << m; });
}

BancoEtiqueta::~BancoEtiqueta()
{
    if (!TGeraEtiquetaTesteira::AguardarTodas(kPrazo))
        qWarning("label threads still running at the end of the suite");
    MensagemPadraoTeste::substituir({});
    // The connection goes first, then the database its session was opened on.
    m_db.reset();
    m_banco.reset();
}

std::shared_ptr<EstadoEtiqueta> BancoEtiqueta::rodar(const TEtiqueta &e, JanelaEtiqueta janela)
{
    auto estado = TGeraEtiquetaTesteira::CriarEtq(e, false, {}, std::move(janela));
    if (!estado->AguardarTermino(kPrazo))
        qFatal("label thread did not end");
    return estado;
}
