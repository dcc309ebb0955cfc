// A station's equipment parameters read from the ERP's header, item and model rows, against a
// fresh database.
#include "BancoTeste.h"
#include "Excecao.h"
#include "TBalanca.h"
#include "TDatabase.h"
#include "TField.h"
#include "TParametrizacaoPeriferico.h"

#include <QFile>
#include <QtTest>
#include <functional>

namespace {

// The compiler picks the overload from the declared type of the field. Changing a field's type
// therefore changes its text, and the expected values in the tables below must follow.
QString texto(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
QString texto(qint32 v) { return QString::number(v); }
QString texto(qint16 v) { return QStringLiteral("%1s").arg(v); }
QString texto(double v) { return QStringLiteral("%1r").arg(v); }
QString texto(const QString &v) { return QStringLiteral("'%1'").arg(v); }
// The type name comes first, so a double 0 reads double:0 and does not match an integer 0.
QString texto(const QVariant &v) { return QStringLiteral("%1:%2").arg(QString::fromLatin1(v.typeName()), v.toString()); }
QString texto(TParidadePeriferico v)
{
    // The enum value is the index, so the order must match the enum, and a value added there needs
    // a name here.
    static const char *const nomes[] = {"ppNenhum", "ppPar", "ppImpar", "ppMarca", "ppEspaco"};
    return QString::fromLatin1(nomes[v]);
}
QString texto(TControleFluxo v)
{
    // Indexed by the enum value in the same way, so both must change together.
    static const char *const nomes[] = {"cfNenhum", "cfHardware", "cfSoftware"};
    return QString::fromLatin1(nomes[v]);
}

// Every field by name, written with its type (16-bit "5s", real "1.5r", text quoted), so a
// field filled from the right column but with the wrong width or type still shows.
using Leitor = std::function<QString(const TParametrizacaoPeriferico &)>;
// The member path is used twice, as the name and as the access, so a name in the table cannot
// drift from the field it reads. SerialLeitor.Porta is both the text and the member.
#define CAMPO(n) {QStringLiteral(#n), [](const TParametrizacaoPeriferico &r) { return texto(r.n); }}
// Expands to the six settings of one device, so each serial group is listed in full by naming it
// once.
#define SERIAL(g)                                                                                                \
    CAMPO(g.Porta), CAMPO(g.BitsSegundos), CAMPO(g.BitsDados), CAMPO(g.BitsParada), CAMPO(g.Paridade),             \
        CAMPO(g.ControleFluxo)
// A field missing from this list is not seen by the comparisons with the default record. The order
// matters too, as diferencasDoPadrao reports in it and cabecalhoSemItens expects exactly that
// order.
const QList<QPair<QString, Leitor>> kCampos = {
    CAMPO(Parametrizado), CAMPO(ArmazenaBuffer), CAMPO(Balanca), CAMPO(TipoRotinaBalanca), SERIAL(SerialBalanca),
    CAMPO(TempoEspera), CAMPO(CaracterEstab), CAMPO(CaracterOsc), CAMPO(MascaraStringPeso),
    CAMPO(UtilizaEstabilizacaoBalanca), CAMPO(UtilizaEstabilizacaoBalancao), CAMPO(TamanhoBuffer),
    CAMPO(TamanhoString), CAMPO(NumeroDecimais), CAMPO(CaracterInicio), CAMPO(CaracterFim),
    CAMPO(PosicoesInicioPeso), CAMPO(PosicoesInicioEstab), CAMPO(QuantidadeVerificacaoPeso),
    CAMPO(VariacaoVerificacaoPeso), CAMPO(IntervaloPeso), SERIAL(SerialLeitor), CAMPO(TipoLeitor),
    CAMPO(StringInicioLeitor), CAMPO(StringFimLeitor), CAMPO(EnviarFeedBackLeitorSerial), CAMPO(FormaEnvioPeso),
    CAMPO(PosicaoInicioIndicadorPesagem), CAMPO(TamanhoIndicadorPesagem), CAMPO(AtivaLeitor2),
    SERIAL(SerialLeitor2), CAMPO(TipoLeitor2), CAMPO(StringInicioLeitor2), CAMPO(StringFimLeitor2),
    CAMPO(EnviarFeedBackLeitorSerial2), SERIAL(SerialLeitorPH), CAMPO(TipoLeitorPH), CAMPO(TerminalPossuiLeitorPH),
    CAMPO(StringInicioLeitorPH), CAMPO(StringFimLeitorPH), CAMPO(TamanhoMedicaoPH),
    CAMPO(PosicaoInicioMedicaoPH), CAMPO(NumeroDecimaisMedicaoPH), CAMPO(UsaSpoolImpressaoEtiqueta),
    CAMPO(TerminalSemPortaSerial), CAMPO(utilizaRFID), CAMPO(EquipClasConfirmacaoAuto),
    CAMPO(EquipClasCarcIniStr), CAMPO(EquipClasCarcFimStr), SERIAL(SerialEquipClas), CAMPO(PosicaoInicialToucinho),
    CAMPO(TamanhoToucinho), CAMPO(PosicaoInicialLombo), CAMPO(TamanhoLombo), CAMPO(PosicaoCarneMagra),
    CAMPO(TamanhoCarneMagra), CAMPO(ComandoLeituraPrix), CAMPO(protocoloBalancaPrix),
    CAMPO(trocarProdBalancaZerada), CAMPO(protocoloCapturaPeso), CAMPO(portaImpressora1),
    CAMPO(portaImpressora2), CAMPO(balancaComunicacao), CAMPO(balancaIP), CAMPO(balancaIpPorta),
    CAMPO(terminalDIF), CAMPO(detectar_porta_serial), CAMPO(id_parametro_balanca_item),
    CAMPO(id_parametro_balanca),
};
#undef SERIAL
#undef CAMPO

QStringList descrever(const TParametrizacaoPeriferico &r)
{
    QStringList linhas;
    // The list order is fixed, so two descriptions can be compared line by line.
    for (const auto &[nome, ler] : kCampos)
        linhas << nome + QLatin1Char('=') + ler(r);
    return linhas;
}

QString campo(const TParametrizacaoPeriferico &r, const QString &nome)
{
    for (const auto &[n, ler] : kCampos)
        if (n == nome)
            return ler(r);
    // This text matches no expected value, so a misspelt field name fails its row instead of
    // passing unnoticed.
    return QStringLiteral("<campo %1 desconhecido>").arg(nome);
}

// The fields that differ from the record a station without settings gets.
QStringList diferencasDoPadrao(const TParametrizacaoPeriferico &r)
{
    // A default-constructed record serves as the pattern, so a changed default in the structure is
    // followed without editing this function.
    const QStringList padrao = descrever(TParametrizacaoPeriferico{});
    QStringList diferentes;
    const QStringList lido = descrever(r);
    // Both lists come from descrever and have the same length and order, so equal indexes mean the
    // same field.
    for (int i = 0; i < lido.size(); ++i)
        if (lido[i] != padrao[i])
            diferentes << lido[i];
    return diferentes;
}

const ColunasSerial &colunasDoGrupo(const QString &grupo)
{
    if (grupo == QLatin1String("Leitor"))
        return ColunasSerial::Leitor();
    if (grupo == QLatin1String("Leitor2"))
        return ColunasSerial::Leitor2();
    if (grupo == QLatin1String("LeitorPH"))
        return ColunasSerial::LeitorPH();
    if (grupo == QLatin1String("EquipClas"))
        return ColunasSerial::EquipClas();
    // A name that matches none of the others also ends here, so a misspelt group would be tested
    // as the scale.
    return ColunasSerial::Balanca();
}

TParametrizacaoPeriferico carregar(int item = 0)
{
    // Company 1 and ESTACAO01 are also the defaults of cabecalho, so a header made without
    // arguments is the one loaded here. Item 0 asks for the default item.
    return CarregarParametrizacaoPeriferico(1, QStringLiteral("ESTACAO01"), item);
}

} // namespace

// Needed so that the enum can be the type of a data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(TParidadePeriferico)
Q_DECLARE_METATYPE(TControleFluxo)

class TstParametros : public QObject {
    Q_OBJECT
private:
    // Declared before m_db, so it is destroyed after it: the database object uses a session that
    // came from here.
    std::unique_ptr<BancoTeste> m_banco;
    std::unique_ptr<TDatabase> m_db;
    PGconn *m_fixturas = nullptr; // a session of its own, so fixtures are committed before each load

    // The text goes to the server as it is and the returned value is dropped. It may hold several
    // statements, as in init.
    void sql(const QString &texto) { BancoTeste::valor(m_fixturas, texto); }

    // Company 1's header for ESTACAO01, with `atribuicoes` ("col = value, ...") set on it.
    void cabecalho(const QString &atribuicoes = QString(), int id = 1, int empresa = 1,
                   const QString &estacao = QStringLiteral("ESTACAO01"))
    {
        // Only the keys are inserted. Columns the test does not name stay unset, and the tests on
        // fallback and on the header alone depend on that.
        sql(QStringLiteral("insert into orvex_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, estacao)"
                           " values (%1, %2, '%3')").arg(id).arg(empresa).arg(estacao));
        // The text is pasted in as SQL, so it brings its own quotes and may hold an expression
        // such as chr(13) || chr(10). It must not contain a placeholder such as %1, since the
        // second arg would fill that instead.
        if (!atribuicoes.isEmpty())
            sql(QStringLiteral("update orvex_pcp.parametro_balanca set %1 where id_parametro_balanca = %2")
                    .arg(atribuicoes).arg(id));
    }

    void item(int id, const QString &padrao, const QString &atribuicoes = QString(), int cabecalho = 1,
              const QString &modelo = QStringLiteral("null"))
    {
        // padrao and modelo are SQL texts rather than numbers, so null can be written for either.
        // The last arg call fills %3 and %4 together.
        sql(QStringLiteral("insert into orvex_pcp.parametro_balanca_item (id_parametro_balanca_item,"
                           " id_parametro_balanca, id_balanca, padrao) values (%1, %2, %3, %4)")
                .arg(id).arg(cabecalho).arg(modelo, padrao));
        if (!atribuicoes.isEmpty())
            sql(QStringLiteral("update orvex_pcp.parametro_balanca_item set %1 where id_parametro_balanca_item = %2")
                    .arg(atribuicoes).arg(id));
    }

    // Shares its name with the test slot further down. Qt Test runs only private slots without
    // arguments, so this helper is not taken for a test.
    void modelo(int id, const QString &atribuicoes = QString())
    {
        sql(QStringLiteral("insert into orvex_pcp.balanca (id_balanca) values (%1)").arg(id));
        if (!atribuicoes.isEmpty())
            sql(QStringLiteral("update orvex_pcp.balanca set %1 where id_balanca = %2").arg(atribuicoes).arg(id));
    }

private slots:
    void initTestCase()
    {
        m_banco = std::make_unique<BancoTeste>(QStringLiteral("parametros"));
        // The loader is given no database argument, so this object has to exist before the first
        // call of carregar.
        m_db = std::make_unique<TDatabase>(QStringLiteral("Data_Base"));
        m_db->Adopt(m_banco->novaSessao());
        // A second session, apart from the one adopted above: the fixtures are written through it
        // and read through the other.
        m_fixturas = m_banco->novaSessao();
    }

    void cleanupTestCase()
    {
        // Released before the test bank that supplied its session.
        m_db.reset();
        m_banco.reset();
    }

    void init()
    {
        // Qt Test calls init before every data row, so each row starts with three empty tables and
        // can use ids such as 1 and 7 again.
        sql(QStringLiteral("delete from orvex_pcp.parametro_balanca; delete from orvex_pcp.parametro_balanca_item;"
                           " delete from orvex_pcp.balanca"));
    }

    // Each field from its own column of its own table: the value is set in that table only.
    void colunaDeCadaCampo_data()
    {
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("esperado");

        // P stands for the header, PBI for the item and B for the model, as colunaDeCadaCampo uses
        // them to choose where the value is set. The value is SQL, the expected text is in the
        // form texto writes.
        const auto linha = [](const char *tabela, const char *coluna, const char *valor, const char *nome,
                              const char *esperado) {
            QTest::addRow("%s.%s", tabela, coluna) << QString::fromLatin1(tabela) << QString::fromLatin1(coluna)
                                                   << QString::fromUtf8(valor) << QString::fromLatin1(nome)
                                                   << QString::fromUtf8(esperado);
        };
        linha("P", "utiliza_estabilizacao_balancao", "0", "UtilizaEstabilizacaoBalancao", "0");
        linha("PBI", "tamanho_buffer", "16", "TamanhoBuffer", "16");
        // Serial port names are brought to upper case by the loader, so com2 is expected as COM2.
        linha("P", "porta_leitor", "'com2'", "SerialLeitor.Porta", "'COM2'");
        linha("P", "tipo_leitor", "'Serial'", "TipoLeitor", "'Serial'");
        linha("P", "string_inicio_leitor", "'<'", "StringInicioLeitor", "'<'");
        // The server evaluates this expression, which puts a real carriage return and line feed
        // into the column.
        linha("P", "string_fim_leitor", "chr(13) || chr(10)", "StringFimLeitor", "'\r\n'");
        linha("P", "bits_segundos_leitor", "19200", "SerialLeitor.BitsSegundos", "19200");
        linha("P", "bits_dados_leitor", "7", "SerialLeitor.BitsDados", "7");
        // Stop bits are a real number, as the r shows, so one and a half is kept.
        linha("P", "bits_parada_leitor", "1.5", "SerialLeitor.BitsParada", "1.5r");
        linha("P", "paridade_leitor", "'Par'", "SerialLeitor.Paridade", "ppPar");
        linha("P", "controle_fluxo_leitor", "'Hardware'", "SerialLeitor.ControleFluxo", "cfHardware");
        linha("P", "enviar_feedback_leitor_serial", "1", "EnviarFeedBackLeitorSerial", "1");
        linha("PBI", "forma_envio_peso", "1", "FormaEnvioPeso", "1");
        linha("PBI", "posicao_inicio_seq_pesagem", "4", "PosicaoInicioIndicadorPesagem", "4");
        linha("PBI", "tamanho_seq_pesagem", "3", "TamanhoIndicadorPesagem", "3");
        linha("P", "ativa_leitor_2", "1", "AtivaLeitor2", "1");
        linha("P", "porta_leitor_2", "'com4'", "SerialLeitor2.Porta", "'COM4'");
        linha("P", "tipo_leitor_2", "'Serial'", "TipoLeitor2", "'Serial'");
        linha("P", "string_inicio_leitor_2", "'['", "StringInicioLeitor2", "'['");
        linha("P", "string_fim_leitor_2", "']'", "StringFimLeitor2", "']'");
        linha("P", "bits_segundos_leitor_2", "4800", "SerialLeitor2.BitsSegundos", "4800");
        linha("P", "bits_dados_leitor_2", "7", "SerialLeitor2.BitsDados", "7");
        linha("P", "bits_parada_leitor_2", "2", "SerialLeitor2.BitsParada", "2r");
        linha("P", "paridade_leitor_2", "'Marca'", "SerialLeitor2.Paridade", "ppMarca");
        linha("P", "controle_fluxo_leitor_2", "'Software'", "SerialLeitor2.ControleFluxo", "cfSoftware");
        linha("P", "env_feedback_leitor_serial_2", "1", "EnviarFeedBackLeitorSerial2", "1");
        linha("P", "porta_leitor_ph", "'com5'", "SerialLeitorPH.Porta", "'COM5'");
        linha("P", "tipo_leitor_ph", "'Serial'", "TipoLeitorPH", "'Serial'");
        linha("P", "bits_segundos_leitor_ph", "2400", "SerialLeitorPH.BitsSegundos", "2400");
        linha("P", "bits_dados_leitor_ph", "7", "SerialLeitorPH.BitsDados", "7");
        linha("P", "bits_parada_leitor_ph", "1.5", "SerialLeitorPH.BitsParada", "1.5r");
        // The accent is required: paridadeDoTexto shows that the word without it becomes ppEspaco.
        linha("P", "paridade_leitor_ph", "'Ímpar'", "SerialLeitorPH.Paridade", "ppImpar");
        linha("P", "controle_fluxo_leitor_ph", "'Hardware'", "SerialLeitorPH.ControleFluxo", "cfHardware");
        linha("P", "utiliza_leitor_ph", "1", "TerminalPossuiLeitorPH", "1");
        linha("P", "string_inicio_leitor_ph", "'#'", "StringInicioLeitorPH", "'#'");
        linha("P", "string_fim_leitor_ph", "'$'", "StringFimLeitorPH", "'$'");
        linha("P", "tamanho_medicao_ph", "5", "TamanhoMedicaoPH", "5");
        linha("P", "posicao_inicio_medicao_ph", "3", "PosicaoInicioMedicaoPH", "3");
        linha("P", "numero_decimais_medicao_ph", "2", "NumeroDecimaisMedicaoPH", "2");
        // The column holds 1 but the field is a bool, so the text is true; fields kept as integers
        // show 1.
        linha("P", "usa_spool_impressao_etiqueta", "1", "UsaSpoolImpressaoEtiqueta", "true");
        linha("P", "terminal_sem_porta_serial", "1", "TerminalSemPortaSerial", "1");
        linha("P", "utiliza_rfid", "1", "utilizaRFID", "1");
        linha("P", "equip_clas_confirmacao_auto", "1", "EquipClasConfirmacaoAuto", "true");
        linha("P", "equip_clas_carc_ini_str", "'@'", "EquipClasCarcIniStr", "'@'");
        linha("P", "equip_clas_carc_fim_str", "'!'", "EquipClasCarcFimStr", "'!'");
        linha("P", "equip_clas_porta", "'com6'", "SerialEquipClas.Porta", "'COM6'");
        linha("P", "equip_clas_bits_segundos", "38400", "SerialEquipClas.BitsSegundos", "38400");
        linha("P", "equip_clas_bits_dados", "7", "SerialEquipClas.BitsDados", "7");
        linha("P", "equip_clas_bits_parada", "2", "SerialEquipClas.BitsParada", "2r");
        // The classifier's stop bits are read as a whole number, unlike the other devices'.
        QTest::addRow("P.equip_clas_bits_parada 1.5") << "P" << "equip_clas_bits_parada" << "1.5"
                                                      << "SerialEquipClas.BitsParada" << "2r";
        linha("P", "equip_clas_paridade", "'Par'", "SerialEquipClas.Paridade", "ppPar");
        linha("P", "equip_clas_controle_fluxo", "'Software'", "SerialEquipClas.ControleFluxo", "cfSoftware");
        // The s marks these as 16-bit fields; a 32-bit field would print 11 alone.
        linha("P", "equip_clas_inicio_toucinho", "11", "PosicaoInicialToucinho", "11s");
        linha("P", "equip_clas_tamanho_toucinho", "12", "TamanhoToucinho", "12s");
        linha("P", "equip_clas_inicio_lombo", "13", "PosicaoInicialLombo", "13s");
        linha("P", "equip_clas_tamanho_lombo", "14", "TamanhoLombo", "14s");
        linha("P", "equip_clas_inicio_pcm", "15", "PosicaoCarneMagra", "15s");
        linha("P", "equip_clas_tamanho_pcm", "16", "TamanhoCarneMagra", "16s");
        linha("PBI", "comando_leitura_balanca", "5", "ComandoLeituraPrix", "5s");
        linha("P", "trocar_prod_balanca_zerada", "1", "trocarProdBalancaZerada", "1s");
        // After C++ escaping the SQL text holds two backslashes, srv, one backslash and zebra. All
        // of them must arrive unchanged.
        linha("P", "porta_impressora_1", "'\\\\srv\\zebra'", "portaImpressora1", "'\\\\srv\\zebra'");
        // Printer ports keep their case, unlike the serial ports above.
        linha("P", "porta_impressora_2", "'lpt1'", "portaImpressora2", "'lpt1'");
        linha("PBI", "comunicacao", "'I'", "balancaComunicacao", "'I'");
        linha("PBI", "ip", "'10.1.1.20'", "balancaIP", "'10.1.1.20'");
        // The largest value a signed 16-bit field can hold, so it shows that the field's whole
        // positive range is usable.
        linha("PBI", "ip_porta", "32767", "balancaIpPorta", "32767s");
        linha("P", "terminal_dif", "1", "terminalDIF", "1s");
        linha("PBI", "detectar_porta_serial", "1", "detectar_porta_serial", "1s");
        // The model's name and its routine letter are both brought to upper case.
        linha("B", "nome_modelo_balanca", "'Toledo 9091'", "Balanca", "'TOLEDO 9091'");
        linha("B", "rotina", "'t'", "TipoRotinaBalanca", "'T'");
        // These three columns exist in the item as well. The item leaves them unset here, so the
        // model's value has to show through.
        linha("B", "forma_envio_peso", "1", "FormaEnvioPeso", "1");
        linha("B", "posicao_inicio_seq_pesagem", "4", "PosicaoInicioIndicadorPesagem", "4");
        linha("B", "tamanho_seq_pesagem", "3", "TamanhoIndicadorPesagem", "3");
    }

    void colunaDeCadaCampo()
    {
        QFETCH(QString, tabela);
        QFETCH(QString, coluna);
        QFETCH(QString, valor);
        QFETCH(QString, nome);
        QFETCH(QString, esperado);

        const QString atribuicao = coluna + QStringLiteral(" = ") + valor;
        // All three rows are always created and linked, but only the table under test gets the
        // value. A field read from another table would find nothing there.
        cabecalho(tabela == QLatin1String("P") ? atribuicao : QString());
        modelo(7, tabela == QLatin1String("B") ? atribuicao : QString());
        item(1, QStringLiteral("1"), tabela == QLatin1String("PBI") ? atribuicao : QString(), 1, QStringLiteral("7"));

        const TParametrizacaoPeriferico r = carregar();
        // Checked first, so that a record left at its defaults is reported as not loaded rather
        // than as a wrong field.
        QVERIFY(r.Parametrizado);
        QCOMPARE(campo(r, nome), esperado);
    }

    // Where the item and the header (or the model) both have the column, a set item value wins,
    // a zero included; an unset one falls back.
    void itemSobreCabecalho_data()
    {
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QString>("valorItem");
        QTest::addColumn<QString>("valorOutro");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("esperadoItem");
        QTest::addColumn<QString>("esperadoOutro");

        // The two values of a row must differ, or the test could not tell which table the loader
        // used.
        const auto linha = [](const char *tabela, const char *coluna, const char *valorItem, const char *valorOutro,
                              const char *nome, const char *esperadoItem, const char *esperadoOutro) {
            QTest::addRow("%s", coluna) << QString::fromLatin1(tabela) << QString::fromLatin1(coluna)
                                        << QString::fromUtf8(valorItem) << QString::fromUtf8(valorOutro)
                                        << QString::fromLatin1(nome) << QString::fromUtf8(esperadoItem)
                                        << QString::fromUtf8(esperadoOutro);
        };
        // The item's 0 must beat the header's 1. A rule that took zero for unset would give true
        // here.
        linha("P", "armazena_buffer", "0", "1", "ArmazenaBuffer", "false", "true");
        linha("P", "porta", "'com3'", "'COM1'", "SerialBalanca.Porta", "'COM3'", "'COM1'");
        linha("P", "sleep", "50", "200", "TempoEspera", "50", "200");
        linha("P", "caracter_estab", "'E'", "'S'", "CaracterEstab", "'E'", "'S'");
        // The column speaks of a zeroed scale but fills CaracterOsc; the pair is checked as the
        // loader has it.
        linha("P", "caracter_zerada", "'Z'", "'O'", "CaracterOsc", "'Z'", "'O'");
        linha("P", "mascara_string_peso", "'##0.000'", "'#0.00'", "MascaraStringPeso", "'##0.000'", "'#0.00'");
        linha("P", "utiliza_estabilizacao_balanca", "0", "1", "UtilizaEstabilizacaoBalanca", "0", "1");
        linha("P", "tamanho_string", "8", "6", "TamanhoString", "8", "6");
        linha("P", "numero_decimais", "3", "2", "NumeroDecimais", "3", "2");
        linha("P", "inicio_string", "2", "10", "CaracterInicio", "2", "10");
        linha("P", "fim_string", "13", "3", "CaracterFim", "13", "3");
        linha("P", "posicoes_peso", "7", "2", "PosicoesInicioPeso", "7", "2");
        linha("P", "posicoes_estab", "1", "9", "PosicoesInicioEstab", "1", "9");
        linha("P", "quantidade_verificacao_peso", "3", "5", "QuantidadeVerificacaoPeso", "3", "5");
        // Whole numbers in the database, but the field is real, hence 2r and 4r.
        linha("P", "variacao_verificacao_peso", "2", "4", "VariacaoVerificacaoPeso", "2r", "4r");
        linha("P", "bits_segundos", "9600", "4800", "SerialBalanca.BitsSegundos", "9600", "4800");
        linha("P", "bits_dados", "8", "7", "SerialBalanca.BitsDados", "8", "7");
        linha("P", "bits_parada", "1.5", "2", "SerialBalanca.BitsParada", "1.5r", "2r");
        linha("P", "paridade", "'Par'", "'Nenhum'", "SerialBalanca.Paridade", "ppPar", "ppNenhum");
        linha("P", "controle_fluxo", "'Software'", "'Hardware'", "SerialBalanca.ControleFluxo", "cfSoftware", "cfHardware");
        linha("P", "intervalo_peso", "500", "1000", "IntervaloPeso", "500", "1000");
        // For these three the value behind the item's comes from the model and not from the
        // header.
        linha("B", "forma_envio_peso", "0", "1", "FormaEnvioPeso", "0", "1");
        linha("B", "posicao_inicio_seq_pesagem", "2", "5", "PosicaoInicioIndicadorPesagem", "2", "5");
        linha("B", "tamanho_seq_pesagem", "4", "6", "TamanhoIndicadorPesagem", "4", "6");
    }

    void itemSobreCabecalho()
    {
        QFETCH(QString, tabela);
        QFETCH(QString, coluna);
        QFETCH(QString, valorItem);
        QFETCH(QString, valorOutro);
        QFETCH(QString, nome);
        QFETCH(QString, esperadoItem);
        QFETCH(QString, esperadoOutro);

        // The column has the same name in the item and in the other table, so one name serves for
        // both assignments.
        const QString outro = coluna + QStringLiteral(" = ") + valorOutro;
        cabecalho(tabela == QLatin1String("P") ? outro : QString());
        modelo(7, tabela == QLatin1String("B") ? outro : QString());
        // The item holds its own value while the other table holds a different one, so the load
        // below must prefer the item's.
        item(1, QStringLiteral("1"), coluna + QStringLiteral(" = ") + valorItem, 1, QStringLiteral("7"));
        QCOMPARE(campo(carregar(), nome), esperadoItem);

        // No where clause is needed, because init emptied the table and this test added a single
        // item.
        sql(QStringLiteral("update orvex_pcp.parametro_balanca_item set %1 = null").arg(coluna));
        // Loads again from the database, so the same rows now show the other table's value.
        QCOMPARE(campo(carregar(), nome), esperadoOutro);
    }

    // The ERP's texts for parity and flow control, as typed by people.
    void paridadeDoTexto_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<TParidadePeriferico>("esperado");

        QTest::newRow("Nenhum") << "Nenhum" << ppNenhum;
        QTest::newRow("nenhum") << "nenhum" << ppNenhum;
        // Upper and lower case are treated alike.
        QTest::newRow("PAR") << "PAR" << ppPar;
        QTest::newRow("par") << "par" << ppPar;
        QTest::newRow("Ímpar") << "Ímpar" << ppImpar;
        // Ignoring case has to work for the accented letter too, not just for ASCII.
        QTest::newRow("ímpar") << "ímpar" << ppImpar;
        // Without the accent the word is not recognised, and an unrecognised text gives ppEspaco,
        // not ppNenhum.
        QTest::newRow("Impar without accent") << "Impar" << ppEspaco;
        QTest::newRow("marca") << "marca" << ppMarca;
        QTest::newRow("Espaço") << "Espaço" << ppEspaco;
        // Blanks are not trimmed, so a leading one makes a known word unknown.
        QTest::newRow("padded") << " Par" << ppEspaco;
        QTest::newRow("empty") << "" << ppEspaco;
    }

    void paridadeDoTexto()
    {
        QFETCH(QString, texto);
        QFETCH(TParidadePeriferico, esperado);
        QCOMPARE(ParidadeDoTexto(texto), esperado);
    }

    void controleFluxoDoTexto_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<TControleFluxo>("esperado");

        QTest::newRow("Nenhum") << "Nenhum" << cfNenhum;
        QTest::newRow("hardware") << "hardware" << cfHardware;
        QTest::newRow("HARDWARE") << "HARDWARE" << cfHardware;
        QTest::newRow("Software") << "Software" << cfSoftware;
        // An unknown text means no flow control here, whereas an unknown parity means ppEspaco.
        // The two fallbacks differ and should not be merged.
        QTest::newRow("XON/XOFF") << "XON/XOFF" << cfNenhum;
        QTest::newRow("empty") << "" << cfNenhum;
    }

    void controleFluxoDoTexto()
    {
        QFETCH(QString, texto);
        QFETCH(TControleFluxo, esperado);
        QCOMPARE(ControleFluxoDoTexto(texto), esperado);
    }

    // One device's group from a row, without a database: every setting from its own column
    // of the group's names, a NULL or missing column as zero or empty (parity then space),
    // values as the row holds them. Run for each of the five groups.
    void grupoSerial_data()
    {
        QTest::addColumn<QString>("grupo");
        QTest::addColumn<QVariantHash>("linha"); // setting name -> value; the group's names are added
        QTest::addColumn<QString>("esperado");   // Porta|BitsSegundos|BitsDados|BitsParada|Paridade|ControleFluxo

        // The numbers are doubles, and 9600.0 must still end up as the whole number 9600.
        const QVariantHash completa{
            {"porta", QStringLiteral("com3")}, {"bits_segundos", 9600.0},
            {"bits_dados", 7.0}, {"bits_parada", 2.0},
            {"paridade", QStringLiteral("Ímpar")}, {"controle_fluxo", QStringLiteral("hardware")}};
        // Columns that exist but hold NULL. The empty hash used further down covers columns that
        // are missing, and both must give the same result.
        const QVariantHash nulos{{"porta", QVariant()}, {"bits_segundos", QVariant()},
                                 {"bits_dados", QVariant()}, {"bits_parada", QVariant()},
                                 {"paridade", QVariant()}, {"controle_fluxo", QVariant()}};
        // Numbers kept as text are accepted with blanks around them, so the text 8 between blanks
        // gives 8. The port becomes upper case but keeps its blanks.
        const QVariantHash textos{
            {"porta", QStringLiteral(" com12 ")}, {"bits_segundos", QStringLiteral("19200")},
            {"bits_dados", QStringLiteral(" 8 ")}, {"bits_parada", QStringLiteral("1")},
            {"paridade", QStringLiteral("MARCA")}, {"controle_fluxo", QStringLiteral("Software")}};
        // Differs from the full row in the stop bits alone, so any other change in the result
        // would be an error.
        QVariantHash meioBit = completa;
        meioBit.insert(QStringLiteral("bits_parada"), 1.5);
        for (const char *grupo : {"Balanca", "Leitor", "Leitor2", "LeitorPH", "EquipClas"}) {
            // This group reads its stop bits as a whole number, so 1.5 becomes 2 while the other
            // four keep 1.5.
            const bool inteiros = QByteArray(grupo) == "EquipClas";
            QTest::addRow("%s: completa", grupo) << grupo << completa << "COM3|9600|7|2|ppImpar|cfHardware";
            // A NULL parity is read as empty text, which no known word matches, hence ppEspaco;
            // for flow control the same gives cfNenhum.
            QTest::addRow("%s: nulos", grupo) << grupo << nulos << "|0|0|0|ppEspaco|cfNenhum";
            QTest::addRow("%s: sem colunas", grupo) << grupo << QVariantHash() << "|0|0|0|ppEspaco|cfNenhum";
            QTest::addRow("%s: números em texto", grupo) << grupo << textos << " COM12 |19200|8|1|ppMarca|cfSoftware";
            QTest::addRow("%s: um bit e meio", grupo)
                << grupo << meioBit
                << (inteiros ? "COM3|9600|7|2|ppImpar|cfHardware" : "COM3|9600|7|1.5|ppImpar|cfHardware");
        }
    }

    void grupoSerial()
    {
        QFETCH(QString, grupo);
        QFETCH(QVariantHash, linha);
        QFETCH(QString, esperado);
        const ColunasSerial &colunas = colunasDoGrupo(grupo);
        // The data rows use plain setting names. Here they become the group's columns: porta turns
        // into porta_leitor for Leitor and equip_clas_porta for EquipClas.
        QVariantHash porColuna;
        for (auto it = linha.cbegin(); it != linha.cend(); ++it)
            porColuna.insert(colunas.coluna(it.key()), it.value());
        QStringList pedidas;
        // The function stands in for a database row. It notes every column asked for and returns
        // an invalid value for one it does not have, which plays the part of a missing column.
        const ParametrosSerial s = CarregarParametrosSerial(
            [&](const QString &coluna) {
                pedidas << coluna;
                return TField(coluna, porColuna.value(coluna));
            },
            colunas);
        QCOMPARE(QStringList({s.Porta, QString::number(s.BitsSegundos), QString::number(s.BitsDados),
                              QString::number(s.BitsParada), texto(s.Paridade), texto(s.ControleFluxo)})
                     .join(QLatin1Char('|')),
                 esperado);
        // Only the group's own columns, each once.
        pedidas.sort();
        QStringList proprias;
        // The six settings that make up a group. A setting added to the loader has to be added
        // here, or the comparison below fails.
        for (const char *nome : {"bits_dados", "bits_parada", "bits_segundos", "controle_fluxo", "paridade", "porta"})
            proprias << colunas.coluna(QLatin1String(nome));
        // Both lists are sorted because the reading order does not matter. Comparing lists instead
        // of sets also shows a column that was read twice.
        proprias.sort();
        QCOMPARE(pedidas, proprias);
    }

    // A number column holding text that is no number is an error of the settings, not a zero.
    void grupoSerialNumeroInvalido_data()
    {
        QTest::addColumn<QString>("coluna");
        QTest::newRow("bits_segundos") << "bits_segundos";
        QTest::newRow("bits_dados") << "bits_dados";
        QTest::newRow("bits_parada") << "bits_parada";
    }

    void grupoSerialNumeroInvalido()
    {
        QFETCH(QString, coluna);
        const ColunasSerial &colunas = ColunasSerial::Leitor();
        // Only the column under test holds a text, which starts with digits but is not a number.
        // The rest are NULL and read as zero, so the exception can come from that column alone.
        const auto campo = [&](const QString &nome) {
            return TField(nome, nome == colunas.coluna(coluna) ? QVariant(QStringLiteral("9600 bps")) : QVariant());
        };
        // The type is part of the check: the bad value must be reported as Excecao, not read as
        // 9600.
        QVERIFY_THROWS_EXCEPTION(Excecao, CarregarParametrosSerial(campo, colunas));
    }

    // Where each device's group stands: the names the ERP gives its columns.
    void colunasDosGrupos_data()
    {
        QTest::addColumn<QString>("grupo");
        QTest::addColumn<QString>("selecao");
        // Only the scale's settings exist in both tables, so only this group uses coalesce, with
        // the item first. The alias is needed because PostgreSQL would otherwise name each result
        // column coalesce, and a lookup by name would not find it.
        QTest::newRow("Balanca") << "Balanca"
                                 << "coalesce(pbi.porta, p.porta) porta, coalesce(pbi.bits_segundos, p.bits_segundos)"
                                    " bits_segundos, coalesce(pbi.bits_dados, p.bits_dados) bits_dados,"
                                    " coalesce(pbi.bits_parada, p.bits_parada) bits_parada, coalesce(pbi.paridade,"
                                    " p.paridade) paridade, coalesce(pbi.controle_fluxo, p.controle_fluxo) controle_fluxo";
        // The reader groups add their ending to the setting's name and read from the header alone.
        QTest::newRow("Leitor") << "Leitor"
                                << "p.porta_leitor, p.bits_segundos_leitor, p.bits_dados_leitor, p.bits_parada_leitor,"
                                   " p.paridade_leitor, p.controle_fluxo_leitor";
        QTest::newRow("Leitor2") << "Leitor2"
                                 << "p.porta_leitor_2, p.bits_segundos_leitor_2, p.bits_dados_leitor_2,"
                                    " p.bits_parada_leitor_2, p.paridade_leitor_2, p.controle_fluxo_leitor_2";
        QTest::newRow("LeitorPH") << "LeitorPH"
                                  << "p.porta_leitor_ph, p.bits_segundos_leitor_ph, p.bits_dados_leitor_ph,"
                                     " p.bits_parada_leitor_ph, p.paridade_leitor_ph, p.controle_fluxo_leitor_ph";
        // This group puts its mark in front of the setting's name instead of behind it.
        QTest::newRow("EquipClas") << "EquipClas"
                                   << "p.equip_clas_porta, p.equip_clas_bits_segundos, p.equip_clas_bits_dados,"
                                      " p.equip_clas_bits_parada, p.equip_clas_paridade, p.equip_clas_controle_fluxo";
    }

    void colunasDosGrupos()
    {
        QFETCH(QString, grupo);
        QFETCH(QString, selecao);
        // The texts are compared to the letter, blanks and order included, so any change to how
        // the list is built needs the same change here.
        QCOMPARE(colunasDoGrupo(grupo).selecao(), selecao);
    }

    // The parser compares one character of the frame with these, so only the first is kept.
    void primeiroCaracter_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("esperado");

        QTest::newRow("S1") << "'S1'" << "S";
        QTest::newRow("single") << "'M'" << "M";
        // One character is kept, not one byte: the accented letter takes two bytes in UTF-8 and
        // must come through whole.
        QTest::newRow("accented") << "'Éx'" << "É";
        // A leading blank is a character like any other and must not be trimmed, or the S would be
        // taken.
        QTest::newRow("blank first") << "' S'" << " ";
        QTest::newRow("empty") << "''" << "";
        // NULL and empty text both give an empty field.
        QTest::newRow("null") << "null" << "";
    }

    void primeiroCaracter()
    {
        QFETCH(QString, valor);
        QFETCH(QString, esperado);

        // A single arg fills both marks, so the two columns get the same value and must follow the
        // same rule.
        cabecalho(QStringLiteral("caracter_estab = %1, caracter_zerada = %1").arg(valor));
        const TParametrizacaoPeriferico r = carregar();
        QCOMPARE(r.CaracterEstab, esperado);
        QCOMPARE(r.CaracterOsc, esperado);
    }

    // Only the station's own header, for its company, counts; every setting of another one
    // must stay out of the record.
    void semParametrizacao_data()
    {
        QTest::addColumn<int>("empresa");
        QTest::addColumn<QString>("estacao");
        QTest::addColumn<int>("itemPedido");

        QTest::newRow("other station") << 1 << "ESTACAO02" << 0;
        // The station name is compared with its case, so the same name in lower case is another
        // station.
        QTest::newRow("station name in lower case") << 1 << "estacao01" << 0;
        QTest::newRow("other company") << 2 << "ESTACAO01" << 0;
        // Item 20 exists but hangs on the header of ESTACAO02. Asking for it by id must not reach
        // across stations.
        QTest::newRow("item of another station") << 1 << "ESTACAO01" << 20;
        QTest::newRow("item that does not exist") << 1 << "ESTACAO01" << 5;
    }

    void semParametrizacao()
    {
        QFETCH(int, empresa);
        QFETCH(QString, estacao);
        QFETCH(int, itemPedido);

        // Each value differs from the default record, so any that leaked would show. The stability
        // flags are set to 0 because their default is 1.
        const QString tudo = QStringLiteral(
            "armazena_buffer = 1, balanca = 'X', porta = 'COM9', sleep = 9, caracter_estab = 'S',"
            " utiliza_estabilizacao_balanca = 0, utiliza_estabilizacao_balancao = 0, paridade = 'Par',"
            " controle_fluxo = 'Hardware', bits_segundos = 9600, porta_leitor = 'COM8', paridade_leitor = 'Par',"
            " terminal_sem_porta_serial = 1, usa_spool_impressao_etiqueta = 1, terminal_dif = 1");
        // Here the station has a header of its own without values, while the full one and the item
        // belong to the other station. In the remaining rows the full header belongs to ESTACAO01
        // of company 1.
        if (itemPedido == 20) {
            cabecalho(QString(), 1);
            cabecalho(tudo, 2, 1, QStringLiteral("ESTACAO02"));
            item(20, QStringLiteral("1"), QStringLiteral("comunicacao = 'S', tamanho_buffer = 16"), 2);
        } else {
            cabecalho(tudo);
            item(1, QStringLiteral("1"), QStringLiteral("comunicacao = 'S', tamanho_buffer = 16"));
        }

        // Calls the loader directly, since carregar fixes the company and the station.
        const TParametrizacaoPeriferico r = CarregarParametrizacaoPeriferico(empresa, estacao, itemPedido);
        // Compared as a list, so a failure names the fields that leaked instead of only saying
        // that something differs.
        QCOMPARE(diferencasDoPadrao(r), QStringList());
        QCOMPARE(r.Parametrizado, false);
        // Stability from the scale's character unless a row says otherwise.
        QCOMPARE(r.UtilizaEstabilizacaoBalanca, 1);
        QCOMPARE(r.UtilizaEstabilizacaoBalancao, 1);
        // The ids are variants. Even when nothing was loaded they hold a double 0, not an invalid
        // value.
        QCOMPARE(texto(r.id_parametro_balanca_item), QStringLiteral("double:0"));
        QCOMPARE(texto(r.id_parametro_balanca), QStringLiteral("double:0"));
    }

    // Item 0 takes the default item: PADRAO 1 or unset. A header with no items at all still
    // gives its own values, but one whose items are all non-default gives nothing. An item
    // asked by id is taken whatever its PADRAO.
    void itemPadrao_data()
    {
        QTest::addColumn<QStringList>("itens"); // "id:padrao"
        QTest::addColumn<int>("itemPedido");
        QTest::addColumn<bool>("parametrizado");
        QTest::addColumn<QString>("itemCarregado");

        QTest::newRow("no items, default") << QStringList() << 0 << true << "double:0";
        // The header exists, but an item asked for by id must exist too; the header's own values
        // are not offered in its place.
        QTest::newRow("no items, item asked") << QStringList() << 5 << false << "double:0";
        // The default stands between two others, so neither taking the first item nor taking the
        // last would give 11.
        QTest::newRow("PADRAO 1 among others") << QStringList{"10:0", "11:1", "12:0"} << 0 << true << "double:11";
        QTest::newRow("PADRAO unset counts as default") << QStringList{"10:0", "11:null"} << 0 << true
                                                        << "double:11";
        // The header has items but none may be chosen by default, so the result is the same as for
        // a station without settings.
        QTest::newRow("only non-default items") << QStringList{"10:0", "12:0"} << 0 << false << "double:0";
        // Asking by id skips the default rule: item 10 is loaded although item 11 is the default.
        QTest::newRow("non-default item asked by id") << QStringList{"10:0", "11:1"} << 10 << true << "double:10";
        QTest::newRow("default item asked by id") << QStringList{"10:0", "11:1"} << 11 << true << "double:11";
    }

    void itemPadrao()
    {
        QFETCH(QStringList, itens);
        QFETCH(int, itemPedido);
        QFETCH(bool, parametrizado);
        QFETCH(QString, itemCarregado);

        // The header's id is 3, different from every item id used, so the two ids in the record
        // cannot be confused.
        cabecalho(QStringLiteral("porta = 'COM1'"), 3);
        for (const QString &i : itens) {
            const QStringList partes = i.split(QLatin1Char(':'));
            // 10:0 becomes item 10 with padrao 0 and port COM10; in 11:null the second part goes
            // into the statement as a NULL.
            item(partes[0].toInt(), partes[1], QStringLiteral("porta = 'COM%1'").arg(partes[0]), 3);
        }

        const TParametrizacaoPeriferico r = carregar(itemPedido);
        QCOMPARE(r.Parametrizado, parametrizado);
        QCOMPARE(texto(r.id_parametro_balanca_item), itemCarregado);
        // When nothing is loaded the whole record must equal the default one, so neither the
        // header's COM1 nor an item's port may remain.
        if (parametrizado)
            QCOMPARE(texto(r.id_parametro_balanca), QStringLiteral("double:3"));
        else
            QCOMPARE(diferencasDoPadrao(r), QStringList());
    }

    // A header on its own: every unset column reads as zero or empty, so unlike a station
    // without settings the stability flags are 0, the parity is space and the routine generic.
    void cabecalhoSemItens()
    {
        cabecalho(QString(), 4);
        const TParametrizacaoPeriferico r = carregar();
        // The complete list of differences, so a field missing from it and a field too many both
        // fail. Its entries follow the order of kCampos.
        QCOMPARE(diferencasDoPadrao(r), (QStringList{
                                            QStringLiteral("Parametrizado=true"),
                                            QStringLiteral("TipoRotinaBalanca='G'"),
                                            QStringLiteral("SerialBalanca.Paridade=ppEspaco"),
                                            QStringLiteral("UtilizaEstabilizacaoBalanca=0"),
                                            QStringLiteral("UtilizaEstabilizacaoBalancao=0"),
                                            QStringLiteral("SerialLeitor.Paridade=ppEspaco"),
                                            QStringLiteral("SerialLeitor2.Paridade=ppEspaco"),
                                            QStringLiteral("SerialLeitorPH.Paridade=ppEspaco"),
                                            QStringLiteral("SerialEquipClas.Paridade=ppEspaco"),
                                            QStringLiteral("id_parametro_balanca=double:4"),
                                        }));
    }

    // The model names the scale and its routine; without a model (or a model without a
    // routine) the header's scale name and the generic routine apply.
    void modelo_data()
    {
        QTest::addColumn<bool>("comModelo");
        QTest::addColumn<QString>("modeloNome");
        QTest::addColumn<QString>("modeloRotina");
        QTest::addColumn<QString>("balancaCabecalho");
        QTest::addColumn<QString>("balanca");
        QTest::addColumn<QString>("rotina");

        // The names and routines are SQL texts with their own quotes; the expected columns hold
        // the plain result. The model's name wins over the header's.
        QTest::newRow("model") << true << "'Urano pop'" << "'g'" << "'Filizola'" << "URANO POP" << "G";
        QTest::newRow("model without routine") << true << "'Prix 4'" << "null" << "null" << "PRIX 4" << "G";
        // The two fields fall back separately: the name comes from the header, while the routine
        // still comes from the model.
        QTest::newRow("model without name") << true << "null" << "'P'" << "'Filizola'" << "FILIZOLA" << "P";
        // The two model texts are not used in this row. Upper case must also reach the accented
        // letter.
        QTest::newRow("no model") << false << "" << "" << "'balança'" << "BALANÇA" << "G";
    }

    void modelo()
    {
        QFETCH(bool, comModelo);
        QFETCH(QString, modeloNome);
        QFETCH(QString, modeloRotina);
        QFETCH(QString, balancaCabecalho);
        QFETCH(QString, balanca);
        QFETCH(QString, rotina);

        cabecalho(QStringLiteral("balanca = %1").arg(balancaCabecalho));
        if (comModelo)
            modelo(7, QStringLiteral("nome_modelo_balanca = %1, rotina = %2").arg(modeloNome, modeloRotina));
        // Without a model the item's reference is NULL, and the item and header must still be
        // loaded.
        item(1, QStringLiteral("1"), QString(), 1, comModelo ? QStringLiteral("7") : QStringLiteral("null"));

        const TParametrizacaoPeriferico r = carregar();
        QCOMPARE(r.Balanca, balanca);
        QCOMPARE(r.TipoRotinaBalanca, rotina);
    }

    // Station, company and item are values, never part of the statement's text.
    void valoresNaoAlteramConsulta()
    {
        // A header has to exist. With an empty table the result would be false even if the text
        // did change the statement.
        cabecalho(QString());
        // If the name were pasted into the statement, its quote would end the literal and the
        // condition after it would be true, so the header above could be found.
        const TParametrizacaoPeriferico r
            = CarregarParametrizacaoPeriferico(1, QStringLiteral("X' or '1' = '1"), 0);
        QCOMPARE(r.Parametrizado, false);
    }

    // The demo station's scale settings read the frame the demo scale sends.
    void demonstracao()
    {
        // The path comes from a macro defined outside the source, so the demo script must be where
        // the build says it is.
        QFile demo(QStringLiteral(ORVEX_DEMO_SQL));
        QVERIFY(demo.open(QIODevice::ReadOnly));
        // init has already emptied the three tables, so the settings read below come from the
        // script.
        m_banco->admin(QString::fromUtf8(demo.readAll()));

        const TParametrizacaoPeriferico r = carregar();
        QVERIFY(r.Parametrizado);
        QCOMPARE(r.balancaComunicacao, QStringLiteral("S"));
        QCOMPARE(r.SerialBalanca.Porta, QStringLiteral("COM1"));
        QCOMPARE(r.TipoRotinaBalanca, QStringLiteral("G"));
        QCOMPARE(r.SerialLeitor.Porta, QStringLiteral("COM2"));
        QCOMPARE(r.StringInicioLeitor, QString());
        QCOMPARE(r.StringFimLeitor, QStringLiteral("\r"));
        QCOMPARE(texto(r.id_parametro_balanca_item), QStringLiteral("double:1"));

        // The parser's settings as the station's generic scale setup makes them.
        TBalanca b;
        b.setPosicaoCaracterEstabilizacao(r.PosicoesInicioEstab);
        b.setCaracterPesoEstavel(r.CaracterEstab);
        b.setPosicaoInicioPeso(r.PosicoesInicioPeso);
        b.setTamanhoPeso(r.TamanhoString);
        b.setCasasDecimaisPeso(r.NumeroDecimais);
        b.setUtilizaEstabilizacaoBalanca(r.UtilizaEstabilizacaoBalanca);
        b.setQuantidadeVerificacoesPeso(r.QuantidadeVerificacaoPeso);
        // The parser takes a yes or no here, and only protocol number 1 turns it on.
        b.setUtilizaProtocoloPrt1(r.protocoloBalancaPrix == 1);
        b.setTamanhoBuffer(r.TamanhoBuffer);
        b.setCaracterInicioString(r.CaracterInicio);

        // Serial: the framer hands over what lies between the start and the stop character.
        const QString inicio(QChar(r.CaracterInicio)), fim(QChar(r.CaracterFim));
        // The text between the two characters has 16 characters, so the packet has 18.
        const QString pacote = inicio + QStringLiteral("ST,GS,  12.500kg") + fim;
        // Drops the first and the last character: mid(1, 18 - 2) leaves the 16 characters of the
        // frame.
        b.processarString(pacote.mid(1, pacote.size() - 2));
        QVERIFY(b.StringProcessada());
        QCOMPARE(b.Peso(), 12.5);
        // Stable after a single frame, so the demo settings do not wait for repeated readings.
        QVERIFY(b.PesoEstavel());
        // The number fills its eight characters, 7 to 14, where the first frame had two blanks in
        // front. The first letter is now U instead of S, which is what makes it unstable.
        b.processarString(QStringLiteral("US,GS,1012.480kg"));
        QCOMPARE(b.Peso(), 1012.48);
        QVERIFY(!b.PesoEstavel());

        // TCP: the same packets as a stream, cut by the start character and the frame length.
        TBalanca fluxo;
        // A separate parser with only the two framing settings, which are enough for cutting the
        // stream. Nothing from the frames above is left in its buffer.
        fluxo.setTamanhoBuffer(r.TamanhoBuffer);
        fluxo.setCaracterInicioString(r.CaracterInicio);
        // One packet and the first 5 characters of the next make 23. The call returns the 16 after
        // the start character; the stop character and the next start are not part of the frame.
        QCOMPARE(fluxo.geraStringLeitura(pacote + pacote.left(5)), QStringLiteral("ST,GS,  12.500kg"));
    }
};

// Makes a main without a graphical application, as the tests need only the database and the demo
// script.
QTEST_GUILESS_MAIN(TstParametros)
#include "tst_parametros.moc"
