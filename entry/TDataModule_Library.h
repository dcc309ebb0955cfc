#pragma once
// The module's shared data module: the one database connection "Data_Base", the user
// interface language and the component translations.
#include "TDatabase.h"
#include "TradutorComponentes.h"

#include <QObject>
#include <QStringList>

// The three user-interface languages, indexed from 1.
struct SeletorIdioma {
    static inline const QStringList idiomas{QStringLiteral("Portuguese"), QStringLiteral("Spanish"),
                                            QStringLiteral("English")};
    int ActiveLanguage = 1;
    QString nomeAtivo() const { return idiomas.value(ActiveLanguage - 1); }
};

class TDataModule_Library : public QObject {
    Q_OBJECT
public:
    explicit TDataModule_Library(QObject *parent = nullptr);
    ~TDataModule_Library() override;

    TDatabase Database1{QStringLiteral("Data_Base")};
    SeletorIdioma siLangDispatcher_Main;
    TradutorComponentes cxLocalizer;

    void DataModuleCreate();
    void Database1AfterConnect();
    void SetEmpresa(double codigoEmpresa);

    // Folder of the host's executable, where "traducaodevexpress.ini" is looked for.
    static QString pastaExecutavel();
};

extern TDataModule_Library *DataModule_Library;
