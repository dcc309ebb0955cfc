#pragma once
// Fields of field-list layouts: each field of a layout record becomes one expression of the
// select list that is wrapped around the layout's statement, so the server hands back the
// label's text already formatted and padded.
#include <QHash>
#include <QString>
#include <QStringList>

class TQuery;

// What a variable field's column holds, as far as the label text is concerned.
enum class ClasseColuna { Numerica, Data, Texto, Outra };

// Class of a server type name as pg_typeof spells it ("numeric", "timestamp without time zone").
ClasseColuna ClasseDoTipoServidor(const QString &tipo);

struct CampoLayout {
    QString tipo;          // "V" variable, "U" variable in Unicode, anything else a constant
    QString formato;       // the layout's (Oracle-style) number or date mask
    QString tamanho;       // width, as text; only fixed-width records use it
    QString conteudo;      // constant text, or the data statement's column name
    bool fixo = false;     // the record's fields are fixed-width
    bool eliminaEspaco = false;
    int ordemRegistro = 0; // order of the record: fields of one record share one alias

    bool variavel() const;
    bool unicode() const;
};

// A column of the data statement: its name as the server spells it, and its class.
struct ColunaLayout {
    QString nome;
    ClasseColuna classe = ClasseColuna::Outra;
};

// The server folds unquoted names to lower case where the ERP's layouts expect upper case; a
// name with capitals was quoted on purpose and stays as written.
QString NomeColunaLayout(const QString &nomeServidor);

// The select-list expression of one field; empty when the field adds nothing (a variable field
// whose column is of no supported class). coluna is only read for variable fields. Constants
// and masks are quoted and column names double-quoted, so layout text never changes the
// statement's shape.
QString ExpressaoCampoLayout(const CampoLayout &campo, const ColunaLayout &coluna);

// Classes of the data statement's columns. The database layer reports values, not column types,
// and a statement may have no rows, so the server is asked once for the declared types of the
// columns the layout names (pg_typeof over an outer join, which yields a row even then).
class ColunasLayout {
public:
    // dados: the opened data statement; its text and bound parameters are reused.
    // colunas: names as the layout writes them, matched exactly against NomeColunaLayout of
    // the statement's columns; a name that matches none raises.
    void carregar(TQuery &dados, const QStringList &colunas);
    // Raises for a name that was not loaded.
    ColunaLayout coluna(const QString &conteudo) const;

private:
    QHash<QString, ColunaLayout> m_colunas; // by the layout's name
};
