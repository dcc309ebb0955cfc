/*
 * Runs one SQL statement on a named connection and walks the rows of its result. SQL and
 * DatabaseName are public and may change between calls, so the text is compared, and parsed again
 * if it differs, just before the parameters are used, and the connection is looked up on each run.
 * Open leaves a result for the cursor; Adiantar and Receber split that work into sending and
 * collecting, in that order. The cursor runs from 0 to the row count, and that last position means
 * Eof.
 */
#include "TQuery.h"

#include "ComandoSql.h"
#include "Excecao.h"
#include "Resultado.h"
#include "TDatabase.h"

#include <algorithm>
#include <utility>

TQuery::TQuery(const QString &databaseName) : DatabaseName(databaseName) {}

TQuery::~TQuery() = default;

void TQuery::sincronizarParametros()
{
    const QString texto = SQL.join(QLatin1Char('\n'));
    if (m_comando && texto == m_textoAnalisado)
        return;
    m_comando = ComandoSql::obter(texto);
    m_textoAnalisado = texto;
    // Values already bound survive a change of text under the same name.
    std::vector<TParam> novos;
    novos.reserve(m_comando->nomes.size());
    for (const QString &nome : m_comando->nomes) {
        TParam p(nome);
        for (const TParam &antigo : m_params) {
            if (antigo.Name().compare(nome, Qt::CaseInsensitive) == 0) {
                p = antigo;
                break;
            }
        }
        novos.push_back(p);
    }
    // The whole list is replaced, so a reference from ParamByName holds only until changed SQL
    // text is synchronised. Going from :a and :b to :b and :c keeps the value of b, drops a and
    // leaves c NULL.
    m_params.swap(novos);
}

TParam &TQuery::ParamByName(const QString &nome)
{
    sincronizarParametros();
    for (TParam &p : m_params) {
        if (p.Name().compare(nome, Qt::CaseInsensitive) == 0)
            return p;
    }
    throw Excecao(QStringLiteral("Parâmetro '%1' não encontrado").arg(nome));
}

int TQuery::ParamCount()
{
    sincronizarParametros();
    return static_cast<int>(m_params.size());
}

TDatabase &TQuery::banco() const
{
    const QString nome = DatabaseName.isEmpty() ? QStringLiteral("Data_Base") : DatabaseName;
    TDatabase *b = TDatabase::PorNome(nome);
    if (!b)
        throw Excecao(QStringLiteral("Banco de dados '%1' não encontrado").arg(nome));
    return *b;
}

std::vector<const TParam *> TQuery::valores()
{
    sincronizarParametros();
    std::vector<const TParam *> v;
    v.reserve(m_params.size());
    for (const TParam &p : m_params)
        v.push_back(&p);
    return v;
}

std::unique_ptr<Resultado> TQuery::executar()
{
    // This has to come first: valores() sets m_comando, which the next line dereferences.
    const std::vector<const TParam *> v = valores();
    return banco().Executar(*m_comando, v);
}

void TQuery::Open()
{
    // Closing before the run means that a failed statement leaves the query inactive instead of
    // showing the previous rows.
    Close();
    m_resultado = executar();
    m_linhasAfetadas = m_resultado->linhasAfetadas();
    m_linha = 0;
}

void TQuery::ExecSQL()
{
    Close();
    m_linhasAfetadas = executar()->linhasAfetadas();
}

void TQuery::ExecSQLSemResposta()
{
    Close();
    // The answer is not read, so there is no count to take; zero replaces the one from the
    // previous statement.
    m_linhasAfetadas = 0;
    const std::vector<const TParam *> v = valores();
    banco().ExecutarSemResposta(*m_comando, v);
}

void TQuery::Adiantar()
{
    Close();
    const std::vector<const TParam *> v = valores();
    m_adiantada = banco().Adiantar(*m_comando, v);
}

void TQuery::Receber()
{
    if (!m_adiantada)
        throw Excecao(QStringLiteral("Consulta sem comando adiantado"));
    // The pending read leaves the member before its answer is awaited, so it can be collected only
    // once, even if the connection raises.
    const auto adiantada = std::exchange(m_adiantada, nullptr);
    m_resultado = banco().Receber(adiantada);
    m_linhasAfetadas = m_resultado->linhasAfetadas();
    m_linha = 0;
}

void TQuery::Close()
{
    m_resultado.reset();
    // Also drops this query's hold on a read sent ahead, after which Receber raises.
    m_adiantada.reset();
    m_linha = 0;
}

void TQuery::First() { m_linha = 0; }

void TQuery::MoverPara(int linha)
{
    // The row count itself is a valid position: with 3 rows, 10 becomes 3, which reads as Eof, and
    // a closed query stays at 0.
    m_linha = std::clamp(linha, 0, RecordCount());
}

void TQuery::Next()
{
    if (m_resultado && m_linha < m_resultado->linhas())
        ++m_linha;
}

bool TQuery::Eof() const
{
    return !m_resultado || m_linha >= m_resultado->linhas();
}

bool TQuery::IsEmpty() const
{
    return !m_resultado || m_resultado->linhas() == 0;
}

int TQuery::RecordCount() const
{
    return m_resultado ? m_resultado->linhas() : 0;
}

bool TQuery::TemCampo(const QString &nome) const
{
    return m_resultado && m_resultado->indiceColuna(nome) >= 0;
}

TField TQuery::FieldByName(const QString &nome) const
{
    if (!m_resultado)
        throw Excecao(QStringLiteral("Consulta fechada: campo '%1' indisponível").arg(nome));
    const int coluna = m_resultado->indiceColuna(nome);
    if (coluna < 0)
        throw Excecao(QStringLiteral("Campo '%1' não encontrado").arg(nome));
    return Fields(coluna);
}

int TQuery::FieldCount() const
{
    return m_resultado ? m_resultado->colunas() : 0;
}

TField TQuery::Fields(int indice) const
{
    if (!m_resultado || indice < 0 || indice >= m_resultado->colunas())
        throw Excecao(QStringLiteral("Índice de campo fora dos limites: %1").arg(indice));
    const QString nome = m_resultado->nomeColuna(indice);
    if (Eof()) // past the last row every field reads as NULL, as on an empty dataset
        return TField(nome, QVariant());
    return TField(nome, m_resultado->valor(m_linha, indice));
}
