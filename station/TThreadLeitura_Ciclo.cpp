// One reading through the cycle: cut into its fields, checked step by step (the first failing
// check decides the error), bound to an order and recorded as a box.
#include "TThreadLeitura.h"

#include "Excecao.h"
#include "FormatoLocal.h"
#include "MensagensErro.h"
#include "ReenvioCaixa.h"
#include "Rotinas.h"
#include "RotinasBalanca.h"
#include "TQuery.h"

#include <algorithm>
#include <cmath>
#include <utility>

using namespace MensagensErro;

bool TThreadLeitura::LerInteiro(const QString &campo, qint64 &valor)
{
    // Every character of the field counts: a conversion that stopped at a NUL or a letter
    // would take the digits before it for the number while other checks saw another one.
    const QString numero = campo.trimmed();
    const bool soDigitos = !numero.isEmpty() && numero.size() <= 18
        && std::all_of(numero.cbegin(), numero.cend(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    if (soDigitos)
        valor = numero.toLongLong();
    return soDigitos;
}

qint64 TThreadLeitura::InteiroDaLeitura(const QString &campo, const QString &nome)
{
    qint64 valor = 0;
    if (!LerInteiro(campo, valor))
        throw Excecao(QStringLiteral("Leitura recusada: o campo %2 '%1' não é um número inteiro").arg(TextoDoRegistro(campo), nome));
    return valor;
}

TDateTime TThreadLeitura::AgoraDaCaixa()
{
    if (!m_agoraDaCaixa)
        m_agoraDaCaixa = RetornaDataServidor();
    return *m_agoraDaCaixa;
}

QString TThreadLeitura::EspecieMovimento(const QVariant &tipoMovimento)
{
    const QString chave = tipoMovimento.toString();
    auto achada = m_especiesMovimento.constFind(chave);
    if (achada != m_especiesMovimento.cend())
        return *achada;
    const QString especie = RetornaValorCampo(QStringLiteral("ORVEX_MAT.TIPO_MOVIMENTACAO"), QStringLiteral("CODIGO_ESPECIE"),
                                              QStringLiteral("CODIGO_TIPO_MOVIMENTACAO"), tipoMovimento)
                                .toString();
    m_especiesMovimento.insert(chave, especie);
    return especie;
}

void TThreadLeitura::ProcessarLeitura(UnidadeCaixa &unidade)
{
    m_agoraDaCaixa.reset();
    Monitorar(QStringLiteral("Valor Retorno GetValue(PLC) valido: ") + FRetorno);
    Sincronizar();
    if (vEsteira == QLatin1String("Asuan") || vEsteira == QLatin1String("Torfresma"))
        FStringAnterior = FRetorno;
    Monitorar(QStringLiteral("Alimento String Anterior: ") + FStringAnterior);

    QString loteReenviado;
    try {
        loteReenviado = DecidirCaixa(unidade);
    } catch (const ErroBancoDados &erro) {
        if (!ConflitoEntreEstacoes(erro))
            throw;
        loteReenviado = DecidirCaixaOutraVez(erro, unidade);
    }
    if (!loteReenviado.isEmpty())
        ResponderReenvio(loteReenviado);
    else if (vERRO.isEmpty())
        ConcluirCaixa();
}

namespace {
// lock_not_available: a lock held by another session past the box's bound.
const QString kEsperaEsgotada = QStringLiteral("55P03");
} // namespace

bool TThreadLeitura::ConflitoEntreEstacoes(const ErroBancoDados &erro)
{
    static const QStringList kEstados = {QStringLiteral("23505"), QStringLiteral("40P01"), QStringLiteral("40001"),
                                         kEsperaEsgotada};
    return kEstados.contains(erro.sqlState());
}

// Another station's box met this one on a key, a lock cycle the server broke, or a lock held
// past the bound: nothing of this box stays, and it is decided once more from the start, now
// after that box. A second conflict is not hidden: a lock still held past the bound answers
// the box as failed (nothing of it is stored, so its resend is stored once) and the line goes
// on with the cause on its warning line; any other stops the line.
QString TThreadLeitura::DecidirCaixaOutraVez(const ErroBancoDados &conflito, UnidadeCaixa &unidade)
{
    Monitorar(QStringLiteral("Caixa decidida de novo após conflito com outra estação: ") + conflito.mensagem());
    RecomecarCaixa(unidade);
    try {
        return DecidirCaixa(unidade);
    } catch (const ErroBancoDados &erro) {
        if (erro.sqlState() != kEsperaEsgotada)
            throw;
        RecomecarCaixa(unidade);
        Avisar(QStringLiteral("Caixa recusada: outra sessão reteve por mais de %1 ms, duas vezes, o que ela precisa"
                              " (o sistema informou: %2); nada dela foi gravado")
                   .arg(m_esperaTravaMs)
                   .arg(erro.mensagem()));
        // The error row is a unit of work of its own, with the same bound.
        IniciarTransacaoCaixa(unidade);
        vERRO = ERROR_9999;
        return QString();
    }
}

void TThreadLeitura::RecomecarCaixa(UnidadeCaixa &unidade)
{
    DesfazerTransacaoCaixa(unidade);
    vERRO.clear();
    vPesoPadraoReal = 0;
}

// Everything that decides the box, from its pre-label to its rows, in one unit of work: what
// the decision reads is locked first (the pre-label, then the order item, then the product's
// lots of the day), so boxes of many stations come out as if they had come one at a time.
// Returns the box's lote when the reading is the exact resend of a box on record: nothing is
// written then, and the unit of work ends at once, freeing the pre-label.
QString TThreadLeitura::DecidirCaixa(UnidadeCaixa &unidade)
{
    IniciarTransacaoCaixa(unidade);
    if (vERRO.isEmpty()) {
        FCodigoProduto = QString::number(InteiroDaLeitura(FRetorno.mid(0, 9), QStringLiteral("produto")));
        if (FCodigoProduto == QLatin1String("0"))
            vERRO = ERROR_0001;
    }
    QString loteReenviado;
    if (vERRO.isEmpty() && ValidarPreEtiqueta(loteReenviado) == PreEtiqueta::Reenvio) {
        ConfirmarTransacaoCaixa(unidade);
        return loteReenviado;
    }
    if (vERRO.isEmpty())
        ValidarPesoEPecas();
    if (vERRO.isEmpty())
        BuscarOrdem();
    if (vERRO.isEmpty())
        ValidarLimites();
    Monitorar(QStringLiteral("Inicio Processo se utiliza exportação EUA"));
    if (vERRO.isEmpty())
        ProcessaLoteSeparacao();
    Monitorar(QStringLiteral("Fim Processo se utiliza exportação EUA"));
    if (vERRO.isEmpty())
        GravarCaixa(unidade);
    return QString();
}

// Waits for any other station's box of the same pre-label to be written or undone, so the
// check that follows sees it.
void TThreadLeitura::TravarPreEtiqueta()
{
    Q_Aux->Close();
    Q_Aux->SQL = QStringList{QStringLiteral(" select id_pre_etiqueta from orvex_pcp.pre_etiqueta"),
                             QStringLiteral("  where id_pre_etiqueta = :id_pre_etiqueta for update")};
    Q_Aux->ParamByName(QStringLiteral("id_pre_etiqueta")).AsFloat(ConverterNumero(FNumeroCaixa, 0));
    // Its answer is the wait itself: it goes with the check that follows.
    Q_Aux->ExecSQLSemResposta();
}

TThreadLeitura::PreEtiqueta TThreadLeitura::ValidarPreEtiqueta(QString &loteReenviado)
{
    FNumeroCaixa = FRetorno.mid(9, 10);
    if (FNumeroCaixa.isEmpty() || FNumeroCaixa == QLatin1String("0000000000")) {
        vERRO = ERROR_0001;
        return PreEtiqueta::Recusada;
    }
    TravarPreEtiqueta();
    // The pre-label's row is read with the check below, in its round trip: a read that no
    // box of this one's path depends on. A field that is no number is refused further down.
    TQuery preEtiqueta;
    preEtiqueta.SQL = QStringList{
        QStringLiteral(" select pe.id_pre_etiqueta, pe.id_linha_producao, pe.amostra, pe.data_coleta_amostra,"),
        QStringLiteral("        l.codigo_empresa"),
        QStringLiteral("   from orvex_pcp.pre_Etiqueta pe"),
        QStringLiteral("   join orvex_pcp.linha_producao l on l.id_linha_producao = pe.id_linha_producao"),
        QStringLiteral("  where pe.id_pre_etiqueta = :id_pre_etiqueta")};
    qint64 numeroLido = 0;
    const bool numeroValido = FNumeroCaixa.trimmed().isEmpty() || LerInteiro(FNumeroCaixa, numeroLido);
    if (numeroValido) {
        preEtiqueta.ParamByName(QStringLiteral("id_pre_etiqueta")).AsFloat(double(numeroLido));
        preEtiqueta.Adiantar();
    }
    // The box's own row is its first; a failure row written after it keeps the same reading.
    Q_Aux->Close();
    Q_Aux->SQL = QStringList{QStringLiteral(" select id_lote_entrada, string_plc, estacao from orvex_pcp.producao_automatica"),
                             QStringLiteral("  where id_pre_etiqueta = :id_pre_etiqueta"),
                             QStringLiteral("  and id_lote_entrada is not null"),
                             QStringLiteral("  order by id_producao_automatica limit 1")};
    Q_Aux->ParamByName(QStringLiteral("id_pre_etiqueta")).AsFloat(ConverterNumero(FNumeroCaixa, 0));
    Q_Aux->Open();
    if (!Q_Aux->IsEmpty()) {
        const QString leituraDaCaixa = Q_Aux->FieldByName(QStringLiteral("string_plc")).AsString();
        const bool daquiEstacao = Q_Aux->FieldByName(QStringLiteral("estacao")).AsString() == vNomeEstacao;
        if (ReenvioCaixa::ehReenvio(FRetorno, leituraDaCaixa, daquiEstacao, vEsteira == QLatin1String("Torfresma"),
                                    CaixaRespondidaNestaConexao())) {
            loteReenviado = Q_Aux->FieldByName(QStringLiteral("id_lote_entrada")).AsString();
            return PreEtiqueta::Reenvio;
        }
        vERRO = ERROR_0005;
        return PreEtiqueta::Recusada;
    }

    Monitorar(QStringLiteral("Valida se existe a pré etiqueta e adiquire a linha de produção"));
    Monitorar(QStringLiteral("FNumeroCaixa: ") + FNumeroCaixa);
    if (!numeroValido)
        InteiroDaLeitura(FNumeroCaixa, QStringLiteral("pré-etiqueta"));
    preEtiqueta.Receber();
    if (preEtiqueta.IsEmpty()) {
        vERRO = ERROR_0004;
        return PreEtiqueta::Recusada;
    }
    vLinhaProducao = preEtiqueta.FieldByName(QStringLiteral("id_linha_producao")).AsFloat();
    vEmpresaPreEtiqueta = preEtiqueta.FieldByName(QStringLiteral("codigo_empresa")).AsFloat();
    const bool amostraPendente = preEtiqueta.FieldByName(QStringLiteral("amostra")).AsString() == QLatin1String("S")
        && preEtiqueta.FieldByName(QStringLiteral("data_coleta_amostra")).IsNull();
    const FormatoLocal &formato = FormatoLocal::atual();
    Monitorar(QStringLiteral("vLinhaProducao: ") + formato.FloatToStr(vLinhaProducao));
    Monitorar(QStringLiteral("vEmpresa: ") + formato.FloatToStr(vEmpresaPreEtiqueta));

    ValidarLinhaDaPreEtiqueta();
    // A box set aside as a sample must be collected first, whatever else is wrong with it.
    if (amostraPendente)
        vERRO = ERROR_0018;
    return vERRO.isEmpty() ? PreEtiqueta::Livre : PreEtiqueta::Recusada;
}

// A commit whose session broke under it may have been carried out: once the session is back,
// the box's own row tells. Stored, the box goes on to its label and its "200"; not stored (or
// not known, when the session does not come back) the failure stops the line as any other,
// and the controller's resend is then stored once or answered as a resend.
void TThreadLeitura::ConfirmarCaixa(UnidadeCaixa &unidade)
{
    try {
        ConfirmarTransacaoCaixa(unidade);
    } catch (const ErroBancoDados &erro) {
        // Until the box is known to be stored, the failure row must not name it: the resend
        // would be taken for the resend of a stored box.
        const double lote = std::exchange(vIdLoteEntrada, 0);
        if (erro.tipo() != ErroBancoDados::Tipo::ConfirmacaoIncerta)
            throw;
        Monitorar(erro.mensagem());
        if (!CaixaGravada(lote))
            throw;
        vIdLoteEntrada = lote;
        Monitorar(QStringLiteral("Caixa conferida depois da queda: gravada (lote de entrada %1)")
                      .arg(FormatoLocal::atual().FloatToStr(lote)));
    }
}

bool TThreadLeitura::CaixaGravada(double idLoteEntrada)
{
    Q_Aux->Close();
    Q_Aux->SQL = QStringList{QStringLiteral(" select count(*) from orvex_pcp.producao_automatica"),
                             QStringLiteral("  where id_lote_entrada = :id_lote_entrada")};
    Q_Aux->ParamByName(QStringLiteral("id_lote_entrada")).AsFloat(idLoteEntrada);
    Q_Aux->Open();
    return Q_Aux->Fields(0).AsFloat() > 0;
}

// The box is on record and its label printed: the controller only lost the reply.
void TThreadLeitura::ResponderReenvio(const QString &lote)
{
    Monitorar(QStringLiteral("Reenvio da leitura da caixa já registrada (lote de entrada %1): respondida de novo, sem nova caixa")
                  .arg(lote));
    if (ResponderEquipamento(QStringLiteral("200: Transação OK")))
        LembrarCaixaRespondida();
    Aguardando();
}

void TThreadLeitura::ValidarPesoEPecas()
{
    FTemperatura = FRetorno.mid(19, 1);
    FTipoLinha = FRetorno.mid(20, 1);
    FPeso = FRetorno.mid(25);
    const int g = FPeso.indexOf(QLatin1Char('g'));
    if (g >= 0)
        FPeso.remove(g, 1);
    double gramas = 0;
    if (!FormatoLocal::atual().TryStrToFloat(FPeso, gramas) || !std::isfinite(gramas)) {
        Peso_Gravar = 0;
        vERRO = ERROR_0002;
        return;
    }
    Peso_Gravar = gramas / 1000.0;
    if (Peso_Gravar <= 0) {
        vERRO = ERROR_0002;
        return;
    }
    FPecas = FRetorno.mid(22, 2);
    if (vEsteira == QLatin1String("Asuan") && (FPecas.isEmpty() || FPecas == QLatin1String("00")))
        vERRO = ERROR_0010;
}

void TThreadLeitura::BuscarOrdem()
{
    Operacao = Q_LinhaProducao->FieldByName(QStringLiteral("tipo_processo")).AsString();
    v_origem = Operacao;
    static const QHash<QString, QString> kOrigens = {
        {QStringLiteral("D"), QStringLiteral("P")}, {QStringLiteral("E"), QStringLiteral("E")},
        {QStringLiteral("M"), QStringLiteral("M")}, {QStringLiteral("I"), QStringLiteral("I")},
        {QStringLiteral("T"), QStringLiteral("T")}};
    if (kOrigens.contains(Operacao))
        Origem = kOrigens.value(Operacao);

    bool almoxarifadoDaOrdem = false;
    if (vAlmoxarifadoProcesso > 0)
        codigo_almoxarifado = vAlmoxarifadoProcesso;
    else if (!Q_LinhaProducao->FieldByName(QStringLiteral("codigo_almoxarifado_producao")).IsNull())
        codigo_almoxarifado = Q_LinhaProducao->FieldByName(QStringLiteral("codigo_almoxarifado_producao")).AsFloat();
    else
        almoxarifadoDaOrdem = true;

    producao = reprocessa = reimpressao = false;
    if (!utiliza_rendimento.isValid() || utiliza_rendimento.isNull()) {
        const QVariant valor = RetornaConfiguracao(QStringLiteral("utiliza_rendimento"));
        utiliza_rendimento = valor.isValid() && !valor.isNull() ? valor : QVariant(0);
    }
    // The item is locked as it is read; when another station's box closed it while this one
    // waited, the order is searched again, as it would be for a box that came after that one.
    constexpr int kBuscasAposFechamento = 8;
    for (int busca = 0;; ++busca) {
        Monitorar(QStringLiteral("Inicio procedure BuscaProduto - CodigoProduto: ") + FCodigoProduto);
        BuscaProduto(FCodigoProduto);
        Monitorar(QStringLiteral("Fim procedure BuscaProduto - CodigoProduto: ") + FCodigoProduto);
        if (busca == kBuscasAposFechamento || !ItemFechadoNaEspera())
            break;
        Monitorar(QStringLiteral("Item concluído por outra estação; a ordem é buscada de novo"));
        vERRO.clear();
    }

    // Neither the process nor the line names a store: the order found for this box does.
    if (almoxarifadoDaOrdem)
        codigo_almoxarifado = Q_OrdemProducao && Q_OrdemProducao->Active()
            ? Q_OrdemProducao->FieldByName(QStringLiteral("codigo_almoxarifado")).AsFloat()
            : 0;
}

bool TThreadLeitura::ItemFechadoNaEspera() const
{
    return vERRO == ERROR_0016 && Operacao != QLatin1String("RE") && Q_OrdemProducao->Active()
        && Q_OrdemProducao->FieldByName(QStringLiteral("situacao")).AsString() != QLatin1String("C");
}

void TThreadLeitura::ValidarLimites()
{
    const double pecas = FPecas.trimmed().isEmpty() ? 0 : double(InteiroDaLeitura(FPecas, QStringLiteral("peças")));
    if (pecas < peca_minima) {
        vERRO = ERROR_0011;
        return;
    }
    if (pecas > peca_maxima) {
        vERRO = ERROR_0012;
        return;
    }
    Peso_Gravar -= p_tara;
    const TQuery &produto = *Q_DetalhesProduto;
    const bool pesoPadraoVariavel = produto.FieldByName(QStringLiteral("permite_peso_padrao")).AsFloat() == 1
        && produto.FieldByName(QStringLiteral("tipo_peso_padrao")).AsString() == QLatin1String("V");
    if (!pesoPadraoVariavel) {
        if (Peso_Gravar < peso_minimo)
            vERRO = ERROR_0008;
        else if (Peso_Gravar > peso_maximo)
            vERRO = ERROR_0009;
    } else {
        const double liquido = produto.FieldByName(QStringLiteral("peso_liquido")).AsFloat();
        vPesoPadraoReal = Peso_Gravar;
        pesopadraoMinimo = liquido - produto.FieldByName(QStringLiteral("variacao_peso_padrao_minimo")).AsFloat();
        pesopadraoMaximo = liquido + produto.FieldByName(QStringLiteral("variacao_peso_padrao_maximo")).AsFloat();
        if (pesopadraoMinimo <= Peso_Gravar && Peso_Gravar <= pesopadraoMaximo)
            Peso_Gravar = liquido;
        else
            vERRO = ERROR_0015;
    }
    if (!vERRO.isEmpty())
        return;
    const QString codigo = FCodigoProduto.trimmed();
    if (!codigo.isEmpty() && utilizaControlePC) {
        Q_ValidarEtiqueta->Close();
        Q_ValidarEtiqueta->ParamByName(QStringLiteral("CODIGO_PRODUTO")).AsString(codigo);
        Q_ValidarEtiqueta->ParamByName(QStringLiteral("ID_ITEM_TABELA_PCP"))
            .AsFloat(produto.FieldByName(QStringLiteral("id_item_tabela_pcp")).AsFloat());
        Q_ValidarEtiqueta->Open();
        if (pecas > Q_ValidarEtiqueta->FieldByName(QStringLiteral("QUANTIDADE_PC_RESTANTE")).AsFloat())
            vERRO = ERROR_0017;
    }
}

void TThreadLeitura::GravarCaixa(UnidadeCaixa &unidade)
{
    // The two numbers the box's rows take are drawn with the round trips that follow.
    const std::unique_ptr<TQuery> idLote = AdiantarSequencia(QStringLiteral("orvex_pcp.sq_lote_entrada"));
    v_especieMovimento = EspecieMovimento(Q_Parametros->FieldByName(QStringLiteral("producao")).AsVariant());
    Monitorar(QStringLiteral("Gerando Numero Caixa"));
    m_numeroCaixa = GerarNumeroCaixa();
    vIdLoteEntrada = ReceberSequencia(*idLote);
    Monitorar(QStringLiteral("Gerado Numero Caixa:") + m_numeroCaixa);
    Monitorar(QStringLiteral("Gerando Lote Entrada"));
    InserirLoteEntrada(m_numeroCaixa);
    Monitorar(QStringLiteral("Lote Entrada Gerado"));
    const std::unique_ptr<TQuery> idRegistro = AdiantarIdProducaoAutomatica();
    if (vEsteira != QLatin1String("Asuan"))
        VerificaQuantidadeProduzida();
    Monitorar(QStringLiteral("Gerando Producao Automatizada"));
    InserirProducaoSucesso(ReceberSequencia(*idRegistro));
    ConfirmarCaixa(unidade);
    Monitorar(QStringLiteral("Producao Automatizada Gerado"));
}

void TThreadLeitura::ConcluirCaixa()
{
    Monitorar(QStringLiteral("Entrando na Rotina Impressão"));
    ImprimeEtiquetaCaixa(1, m_numeroCaixa);
    Monitorar(QStringLiteral("Saiu da Rotina Impressão"));
    if (ResponderEquipamento(QStringLiteral("200: Transação OK")))
        LembrarCaixaRespondida();
    Aguardando();
    ExecutaBotaoAtualizar();
    Monitorar(QStringLiteral("Refresh Atualiza Tela"));
}
