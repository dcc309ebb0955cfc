#pragma once
// A statement on a named connection ("Data_Base" unless told otherwise): SQL text as lines,
// named parameters, and a cursor over the rows of its result.
#include "TField.h"
#include "TParam.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class Resultado;
struct ComandoSql;
class TDatabase;

class TQuery {
public:
    explicit TQuery(const QString &databaseName = QStringLiteral("Data_Base"));
    ~TQuery();
    TQuery(const TQuery &) = delete;
    TQuery &operator=(const TQuery &) = delete;

    QString DatabaseName;
    QStringList SQL;

    // Raises when the text has no parameter of that name (compared without regard to case).
    TParam &ParamByName(const QString &nome);
    int ParamCount();

    void Open();
    void ExecSQL();
    // A statement whose answer is not read (a lock taken, a row written): inside a unit of
    // work it goes with the next round trip, and its failure is raised there.
    void ExecSQLSemResposta();
    // A read sent ahead (see TDatabase::Adiantar), and its answer taken as Open would.
    void Adiantar();
    void Receber();
    void Close();
    bool Active() const { return m_resultado != nullptr; }

    void First();
    // Moves to row `linha` (0-based); past the end reads as Eof.
    void MoverPara(int linha);
    int RecNo() const { return m_linha; }
    void Next();
    bool Eof() const;
    bool IsEmpty() const;
    int RecordCount() const;
    int RowsAffected() const { return m_linhasAfetadas; }

    // Raises when the result has no such column.
    TField FieldByName(const QString &nome) const;
    bool TemCampo(const QString &nome) const;
    int FieldCount() const;
    TField Fields(int indice) const;

private:
    void sincronizarParametros();
    TDatabase &banco() const;
    std::unique_ptr<Resultado> executar();
    std::vector<const TParam *> valores();

    QString m_textoAnalisado;
    std::shared_ptr<const ComandoSql> m_comando;
    std::vector<TParam> m_params; // one per distinct name, in $ order
    std::unique_ptr<Resultado> m_resultado;
    std::shared_ptr<struct RespostaAdiantada> m_adiantada;
    int m_linha = 0;
    int m_linhasAfetadas = 0;
};
