/*
 * Repairs stored rows and brings tables up to shape during an upgrade, by SQL run on the shared,
 * local and scratch connections of FormProceda. The structure functions probe for one column or
 * table and, where it is missing, run the catalogued declaration again; the data functions update
 * rows directly. Results are gathered with "ok &=", which evaluates its right side even after a
 * failure, so one failed step does not stop the later ones. Without FormProceda the public
 * functions do nothing and return true, so true can also mean that there was nothing to work on.
 */
#include "schema/ReparosDados.h"

#include "core/RegistroLog.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Progresso.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaMaquina.h"
#include "schema/ExecutoresEsquema.h"
#include "schema/MotorTabelas.h"
#include "schema/RegistroTabelas.h"

namespace {

// Both helpers dereference FormProceda, so a public function has to test it before it calls
// anything in this namespace.
Conexao& Rede() { return FormProceda->ZelvarRede; }
Conexao& Local() { return FormProceda->ZelvarLocal; }

// Gives every row of a repeated id a new one, one above the highest.
bool RenumeraRepetidos(const QString& tabela, const QString& coluna) {
    bool ok = true;
    if (!ExisteColuna(Rede(), tabela, coluna)) return ok;
    // Yields one row for each repeated value, not one for each record. Nulls are left out, so rows
    // without an id are not taken for duplicates of each other.
    const auto repetidos = LinhasSql(Rede(), QStringLiteral("select %2 from %1 where %2 is not null group by %2 having count(*)>1")
                                                 .arg(tabela, coluna));
    if (repetidos.isEmpty()) return ok;
    RegistraLog(QStringLiteral("Verificando Id"), tabela + QStringLiteral(": ") + QString::number(repetidos.size())
                                                      + QStringLiteral(" id(s) repetido(s)"));
    for (const auto& r : repetidos) {
        // Takes every row that holds the value, the first one included, so no row keeps the
        // repeated id. Ids 5, 5 and 9 become 10, 11 and 9. That is why tables holding the old id
        // have to be linked again afterwards by something other than the id.
        const auto recnos = LinhasSql(Rede(), QStringLiteral("select recno from %1 where %2=%3 order by recno")
                                                  .arg(tabela, coluna, CitaTextoSql(r.value(0))));
        for (const auto& rec : recnos) {
            // Read again for each row, because the previous update has just raised the maximum; a
            // value read once would give two rows the same new id. The "+0" makes the comparison
            // numeric, so a text '10' ranks above '9'.
            const qint64 maior = ValorSqlEm(Rede(), QStringLiteral("select coalesce(max(%2+0),0) from %1").arg(tabela, coluna)).toLongLong();
            ok &= ExecutaRedeJournal(QStringLiteral("update %1 set %2=%3 where recno=%4")
                                         .arg(tabela, coluna, QString::number(maior + 1), CitaTextoSql(rec.value(0))));
        }
    }
    return ok;
}

// The column is tested first, so the row check is not run where the column was not found.
bool TabelaComLinhas(Conexao& c, const QString& tabela, const QString& coluna) {
    return ExisteColuna(c, tabela, coluna) && !TabelaSemLinhas(c, tabela);
}

QString AnoServidor2() {
    // The last two digits of the year by the clock of the local connection: 2024 gives '24'.
    return ValorSqlEm(Local(), QStringLiteral("select substring(year(now()),3,2)"));
}

// Widens "XXX99999/YY" numbers of one column and gives "XXX99999999/ " the
// year.  anoExpr empty: no year step.
bool AlargaNumero(const QString& tabela, const QString& coluna, const QString& anoExpr, int resto = 9) {
    bool ok = true;
    // ABC12345/24 has its slash at position 9 and becomes ABC00012345/24, with the slash at 12.
    // Position 9 then holds a digit, so a second run no longer matches the row. The resto argument
    // is how many characters are kept from position 4 on; anything beyond them is cut, so it must
    // cover the longest suffix in the column.
    ok &= ExecutaLocalEsquema(
        QStringLiteral(
            "update %1 set %2 = concat(substring(%2,1,3),'000',substring(%2,4,%3)) where substring(%2,9,1)='/'")
            .arg(tabela, coluna, QString::number(resto)));
    // Has to follow the widening, since it looks for the slash at position 12. "ABC12345/ " first
    // becomes "ABC00012345/ " and here, for a row dated 2024, "ABC00012345/24". The first twelve
    // characters are kept and whatever came after the slash is replaced by the year.
    if (!anoExpr.isEmpty())
        ok &= ExecutaLocalEsquema(QStringLiteral("update %1 set %2 = concat(substring(%2,1,12),%3) where "
                                                 "substring(%2,12,1)='/' and substring(%2,13,1)=' '")
                                      .arg(tabela, coluna, anoExpr));
    return ok;
}

} // namespace

bool AjustaEmpresa() {
    bool ok = true;
    if (!FormProceda) return ok;
    for (const char* t : {"venda", "vendadet", "os", "osdet", "recpag", "estoque"}) {
        const QString tabela = QLatin1String(t);
        // A table without the column is passed over. The update goes through the SemJournal call,
        // unlike the id and CEST repairs below, which use the Journal one.
        if (ExisteColuna(Rede(), tabela, QStringLiteral("empresa")))
            ok &= ExecutaRedeSemJournal(QStringLiteral("update ") + tabela +
                                        QStringLiteral(" set empresa='' where empresa is null"));
    }
    return ok;
}

bool CorrigeIdDuplicado() {
    bool ok = true;
    if (!FormProceda) return ok;
    // Must come before the link updates, which copy id_cliente from the customer row whose
    // fantasia equals the name on the document. Run the other way round, the documents would keep
    // ids that have just been replaced.
    ok &= RenumeraRepetidos(QStringLiteral("cliente"), QStringLiteral("id_cliente"));
    // The test locate(tipo,'289')=0 holds for a tipo that does not occur in '289', so sales of
    // tipo 2, 8 and 9 are left for the supplier link further down. A null tipo satisfies neither
    // test and keeps its ids.
    const QStringList ligaClientes = {
        QStringLiteral("update venda inner join cliente on venda.cliente=cliente.fantasia set venda.id_cliente=cliente.id_cliente where locate(tipo,'289')=0"),
        QStringLiteral("update os inner join cliente on os.cliente=cliente.fantasia set os.id_cliente=cliente.id_cliente"),
        QStringLiteral("update os inner join clipot on os.cliente=clipot.fantasia set os.id_clipot=clipot.id_cliente where tipo='3'"),
    };
    // Runs even when no id was repeated, so links that had drifted from the names are also
    // renewed.
    for (const QString& sql : ligaClientes) ok &= ExecutaRedeJournal(sql);
    // The same order for suppliers: new ids first, then the venda rows of tipo 2, 8 or 9 take
    // id_fornecedor by name.
    ok &= RenumeraRepetidos(QStringLiteral("fornec"), QStringLiteral("id_fornecedor"));
    ok &=
        ExecutaRedeJournal(QStringLiteral("update venda inner join fornec on venda.cliente=fornec.fantasia set "
                                          "venda.id_fornecedor=fornec.id_fornecedor where locate(tipo,'289')>0"));
    return ok;
}

bool AjustaNumero() {
    bool ok = true;
    if (!FormProceda) return ok;
    // A quoted literal, while the two expressions below name columns and are evaluated by the
    // database for each row. Of the rules below, only ittrans uses it.
    const QString yy = CitaTextoSql(AnoServidor2());
    const QString anoData = QStringLiteral("substring(year(data),3,2)");
    const QString anoInicio = QStringLiteral("substring(year(inicio),3,2)");

    // The empty year expression asks for the widening alone, so a number ending in slash and blank
    // stays without a year here.
    if (TabelaComLinhas(Local(), QStringLiteral("agenda"), QStringLiteral("vendagerada")))
        ok &= AlargaNumero(QStringLiteral("agenda"), QStringLiteral("vendagerada"), QString());

    struct Regra { const char* tabela; int ano; bool placa; bool empresa; };  // ano: 0 data, 1 YY, 2 inicio, 3 none
    // The placa flag says that a column named placa holds numbers of the same form and is widened
    // as well; the empresa flag says that null companies are turned into ''. Both columns are
    // still probed before use, so a flag on a table without the column does no harm.
    static const Regra regras[] = {
        {"venda", 0, true, true}, {"vendadet", 0, false, true}, {"os", 0, true, true}, {"osdet", 0, false, true},
        {"mesas", 0, false, false}, {"movihst", 0, true, true}, {"oshst", 0, true, true}, {"osdethst", 0, false, true},
        {"dethst", 0, false, true}, {"produtos", 0, false, true}, {"producao", 0, true, true}, {"prodhst", 0, true, true},
        {"prodthst", 0, false, true}, {"matprima", 0, false, true}, {"seriecp", 3, false, true}, {"transito", 0, true, true},
        {"ittrans", 1, false, false}, {"atendcli", 2, false, true}, {"concluid", 2, false, true}, {"andamat", 2, false, false},
        {"andamhs", 2, false, false}, {"software", 0, false, false}, {"moviment", 0, false, true}, {"movdet", 0, false, true},
        {"radiog", 0, false, true}, {"radioghst", 0, false, true}, {"fotorad", 0, false, true}, {"fotoradhst", 0, false, true},
        {"radiogdt", 3, false, false}, {"radiogdthst", 3, false, false}, {"processo", 3, false, true},
    };
    for (const auto& r : regras) {
        const QString t = QLatin1String(r.tabela);
        const bool mesas = t == u"mesas";
        const QString coluna = mesas ? QStringLiteral("NumeroVenda") : QStringLiteral("numero");
        // Also skips the placa and empresa steps below, so a table without rows, or without its
        // number column, is not touched at all.
        if (!TabelaComLinhas(Local(), t, coluna)) continue;
        // The number of mesas sits in another column and gets no year step. The ano value 0 of its
        // rule is therefore not used.
        if (mesas) {
            ok &= AlargaNumero(t, coluna, QString());
            continue;
        }
        // Code 3 ends in an empty string, which AlargaNumero takes as "no year step". A new code
        // has to be added to this chain, or it will behave like 3.
        const QString ano = r.ano == 0 ? anoData : r.ano == 1 ? yy : r.ano == 2 ? anoInicio : QString();
        ok &= AlargaNumero(t, coluna, ano);
        // The year comes from the data column whatever the rule's ano says. Each rule with the
        // placa flag has ano 0, and a new one needs a data column too.
        if (r.placa && ExisteColuna(Local(), t, QStringLiteral("placa")))
            ok &= AlargaNumero(t, QStringLiteral("placa"), anoData);
        if (r.empresa && ExisteColuna(Local(), t, QStringLiteral("empresa")))
            ok &= ExecutaLocalEsquema(QStringLiteral("update ") + t +
                                      QStringLiteral(" set empresa='' where empresa is null"));
    }

    // The document tables differ in the column that holds the date, so each entry names its own.
    struct Documento { const char* tabela; const char* data; };
    static const Documento documentos[] = {
        {"bordero", "dataemissao"}, {"hstcobra", "datadocumento"}, {"ocorreu", "datahoracontato"},
        {"recpag", "datadocumento"}, {"caixa", "dataemissao"}, {"hstconta", "datadocumento"},
    };
    for (const auto& d : documentos) {
        const QString t = QLatin1String(d.tabela);
        if (!TabelaComLinhas(Local(), t, QStringLiteral("documento"))) continue;
        // Fifteen characters are kept from position 4 instead of nine, which saves a longer
        // suffix: ABC12345/24-001 becomes ABC00012345/24-001, where nine would stop after "24-".
        ok &= AlargaNumero(t, QStringLiteral("documento"),
                           QStringLiteral("substring(year(%1),3,2)").arg(QLatin1String(d.data)), 15);
    }
    return ok;
}

bool AjustaEstruturaVersao() {
    bool ok = true;
    if (!FormProceda) return ok;
    enum Onde { Rede_, Tmp_, Local_ };
    // The presence of coluna in tabela decides for the whole entry; chaves are the catalogue names
    // to run when it is missing, and they may belong to other tables.
    struct Sonda { Onde onde; const char* tabela; const char* coluna; std::vector<const char*> chaves; };
    const QString n = NumeroMaquina;
    // In the first entry, one missing column in os runs eight declarations. The other seven tables
    // are not probed themselves, so once os has id_fornecedor nothing runs for them here.
    const std::vector<Sonda> sondas = {
        {Rede_, "os", "id_fornecedor", {"venda", "movihst", "atendcli", "concluid", "os", "oshst", "producao", "prodhst"}},
        {Rede_, "projetoetapa", "versaoproblema", {"projetoetapa"}},
        {Tmp_, "fpagar", "grupo", {"tmp\\fpagar"}},
        {Rede_, "sint60a", "imp4", {"sint60a"}},
        {Rede_, "cep", "tipologradouro", {"cep"}},
        {Rede_, "pydetalhe", "Tipo", {"pydetalhe"}},
        {Rede_, "pesquisa", "documento", {"pesquisa"}},
        {Rede_, "pesquisaper", "datacriacao", {"pesquisaper"}},
        {Rede_, "pesquisaperdet", "recno", {"pesquisaperdet"}},
        {Rede_, "transpor", "rntc", {"transpor"}},
        {Rede_, "mesas", "catracaNumero", {"mesas"}},
        {Rede_, "etmanutencao", "tipo", {"etmanutencao"}},
        {Rede_, "etfabrica", "id_usuario", {"etfabrica"}},
        {Rede_, "etmontagem", "permontador", {"etmontagem"}},
        {Rede_, "formapag", "x", {"formapag"}},
        {Rede_, "eqpt", "eqptfotoweb", {"eqpt"}},
        {Rede_, "malacli", "nomeimagem", {"malacli"}},
        {Rede_, "pyvenda", "Destinatario", {"pyvenda"}},
        {Rede_, "empresa", "NumeroPesquisa", {"empresa"}},
        {Rede_, "contador", "pesquisa", {"contador"}},
    };
    for (const auto& s : sondas) {
        // The probe needs the connection that holds the table; the declarations are found by name
        // alone.
        Conexao& c = s.onde == Rede_ ? Rede() : s.onde == Tmp_ ? FormProceda->Tmp : Local();
        if (ExisteColuna(c, QLatin1String(s.tabela), QLatin1String(s.coluna))) continue;
        for (const char* chave : s.chaves) ExecutaDeclaracaoRegistrada(QString::fromUtf8(chave));
    }
    // per-machine scratch tables and the latest column of configgrl<n>
    if (!ExisteTabelaBanco(FormProceda->Tmp, QStringLiteral("sangria") + n)) ExecutaDeclaracaoRegistrada(QStringLiteral("sangria"));
    // Here the type of the column is the mark, not its presence: renavam has to be varchar. The
    // second test keeps a missing table from being created by this step.
    if (!CampoDoTipo(Rede(), QStringLiteral("veiculofiscal"), QStringLiteral("renavam"), QStringLiteral("varchar"))
        && ExisteTabelaBanco(Rede(), QStringLiteral("veiculofiscal")))
        ExecutaDeclaracaoRegistrada(QStringLiteral("veiculofiscal"));
    if (!ExisteColuna(FormProceda->Tmp, QStringLiteral("tempempresav") + n, QStringLiteral("id_empresa"))) CriaTabelasTmp();
    // The table geral is probed without a machine number. Its own declaration runs first because
    // CriaTabelasTmp handles just the entries whose table is missing and would pass over a geral
    // that exists without the column.
    if (!ExisteColuna(FormProceda->Tmp, QStringLiteral("geral"), QStringLiteral("empresa"))) {
        ExecutaDeclaracaoRegistrada(QStringLiteral("tmp\\geral"));
        CriaTabelasTmp();
    }
    // The same pattern for the numbered ventp table, whose catalogue key has neither prefix nor
    // number.
    if (!ExisteColuna(FormProceda->Tmp, QStringLiteral("ventp") + n, QStringLiteral("id"))) {
        ExecutaDeclaracaoRegistrada(QStringLiteral("ventp"));
        CriaTabelasTmp();
    }
    if (!ExisteColuna(FormProceda->Tmp, QStringLiteral("sangria") + n, QStringLiteral("recno"))) CriaTabelasTmp();
    // Of all the steps here, this is the one whose outcome reaches the returned value.
    if (!ExisteColuna(Local(), TabelaConfigGrl, QStringLiteral("RevendaEmail"))) ok &= CriaConfigMaq();
    return ok;
}

bool MigraTabelasLocaisMaquina() {
    bool ok = true;
    if (!FormProceda) return ok;
    const QString n = NumeroMaquina.toLower();
    // Despite its name, this copies no rows. A recno column in the numbered table marks the work
    // as done. Otherwise the table without a number is dropped with its contents and the "loc\"
    // declaration runs: on machine 07, a missing cfbalcao07 means dropping cfbalcao and running
    // loc\cfbalcao.
    auto move = [&](const QString& base) {
        if (ExisteColuna(Local(), base + n, QStringLiteral("recno"))) return;
        ok &= ExecutaLocalEsquema(QStringLiteral("drop table if exists ") + base);
        ExecutaDeclaracaoRegistrada(QStringLiteral("loc\\") + base);
    };
    for (const char* base : {"cfbalcao", "ajustepreco", "ajuste", "itbalcao", "ondrelalerta", "itpet", "petservico", "impdup"})
        move(QLatin1String(base));
    // Kept out of move because ventp lives in the scratch database, is recognised by its id column
    // and is declared under a key without the "loc\" prefix.
    if (!ExisteColuna(FormProceda->Tmp, QStringLiteral("ventp") + n, QStringLiteral("id")))
        ExecutaDeclaracaoRegistrada(QStringLiteral("ventp"));
    move(QStringLiteral("dadosnf"));
    // Comes after the moves and picks up the per-machine entries that still have no table.
    CriaTabelasLocaisMaquina();
    // The column id_cfblob is probed in both configuration tables, each with its own routine, so
    // one can be brought up to date when the other already is.
    if (!ExisteColuna(Local(), TabelaConfigGrl, QStringLiteral("id_cfblob"))) ok &= CriaConfigMaq();
    if (!ExisteColuna(Local(), TabelaCfgrlBlob, QStringLiteral("id_cfblob"))) ok &= CriaMaqCfGrlBlob();
    return ok;
}

bool MigraTabelasTmpMaquina() {
    bool ok = true;
    if (!FormProceda) return ok;
    const QString n = NumeroMaquina.toLower();
    // Three names are needed because they differ: the numbered table begins with tempdre, the
    // table it replaces is dre, and the declaration is registered as tmp\dre.
    struct Movimento { const char* tabela; const char* velha; const char* chave; };
    static const Movimento movimentos[] = {
        {"tempanalitic", "analitic", "tmp\\analitic"},
        {"tempdre", "dre", "tmp\\dre"},
        {"tempempresav", "tempempresav", "tmp\\empresav"},
        {"marca", "marca", "tmp\\marca"},
    };
    for (const auto& m : movimentos) {
        if (ExisteColuna(FormProceda->Tmp, QLatin1String(m.tabela) + n, QStringLiteral("recno"))) continue;
        // Reached only while the numbered table has no recno column, so a later run does not drop
        // anything once the declaration has created it. Rows of the dropped table are not carried
        // over.
        ok &= ExecutaTmpEsquema(QStringLiteral("drop table if exists ") + QLatin1String(m.velha));
        ExecutaDeclaracaoRegistrada(QLatin1String(m.chave));
    }
    return ok;
}

bool VerificaTiposImpressaoMovimento() {
    bool ok = true;
    if (!FormProceda) return ok;
    // Cleared before the checks, so either early return below leaves the list empty rather than
    // holding the result of a former call.
    FormProceda->GravaImpressao.clear();
    if (!ExisteColuna(Rede(), QStringLiteral("configgeral"), QStringLiteral("TipoImpressao"))) return ok;
    // Only the first row is read to decide, while the update below has no where clause and writes
    // to all rows. A value made of blanks counts as empty.
    const QString atual = ValorSqlEm(Rede(), QStringLiteral("select TipoImpressao from configgeral limit 0,1"));
    if (!atual.trimmed().isEmpty()) return ok;
    // The layouts are stored in a single field, one to a line.
    const QString lista = FormProceda->TotalImpressao.join(QLatin1Char('\n'));
    ok &= ExecutaRedeJournal(QStringLiteral("update configgeral set TipoImpressao=") + CitaTextoSql(lista));
    FormProceda->GravaImpressao = FormProceda->TotalImpressao;
    return ok;
}

bool VerificarCest(const QString& empresa, const QString& codigo) {
    bool ok = true;
    if (!FormProceda) return ok;
    if (!ExisteColuna(Rede(), QStringLiteral("estoque"), QStringLiteral("cest"))) return ok;
    // Pads before anything is judged: '123456' becomes '0123456' and is then well formed. This
    // step covers the whole table, also when a company or product code was given.
    ok &= ExecutaRedeJournal(
        QStringLiteral("update estoque set cest=lpad(cest,7,'0'),atualizadodatahora=now() where cest<>'' "
                       "and cest is not null and length(cest)<7"));
    const bool temTabela = ExisteColuna(Rede(), QStringLiteral("tabcest"), QStringLiteral("cest"));
    // The table's codes are padded too, because the loop accepts a code from it only when it has
    // exactly seven characters.
    if (temTabela)
        ok &= ExecutaRedeJournal(
            QStringLiteral("update tabcest set cest=lpad(cest,7,'0') where cest<>'' and cest is not null and "
                           "length(cest)<7"));
    // With the short codes padded, a wrong length here means a code that is too long. Products
    // without an NCM are left out, since the NCM is the key for the lookup.
    QString sql = QStringLiteral("select recno,empresa,codigo,ncm,cest from estoque where ncm<>'' and ncm is not null and "
                                 "(cest='' or cest is null or (length(cest)>0 and length(cest)<>7))");
    if (!codigo.isEmpty()) sql += QStringLiteral(" and codigo=") + CitaTextoSql(codigo);
    if (!empresa.isEmpty()) sql += QStringLiteral(" and empresa=") + CitaTextoSql(empresa);
    // The whole list is in memory before the first update, so changing the rows does not disturb
    // the loop.
    const QList<QStringList> produtos = LinhasSql(Rede(), sql);
    if (produtos.isEmpty()) return ok;
    JanelaProgresso(QString(), QStringLiteral("andamento"), QStringLiteral("Verificando códigos CEST"), 0,
                    int(produtos.size()));
    for (const QStringList& p : produtos) {
        const QString recno = p.value(0), emp = p.value(1), cod = p.value(2), ncm = p.value(3), cest = p.value(4);
        // The first row of the CEST table whose NCM holds the product's.
        const QList<QStringList> achados =
            temTabela ? LinhasSql(Rede(), QStringLiteral("select recno,cest from tabcest where ncm like ") +
                                              LikeContem(ncm) + QStringLiteral(" order by recno limit 1"))
                      : QList<QStringList>{};
        // Stays empty when tabcest is missing or has no match; the length test below then fails
        // and the product falls through to the clearing step.
        const QString daTabela = achados.isEmpty() ? QString() : achados.first().value(1);
        if (daTabela.size() == 7) {
            ok &= ExecutaRedeJournal(QStringLiteral("update estoque set cest=") + CitaTextoSql(daTabela) +
                                     QStringLiteral(",atualizadodatahora=now() where recno=") + recno);
            RegistraLog(QStringLiteral("Atualizado CEST"),
                        QStringLiteral("Usuário confirmou a atualização do campo Cest relacionando a informação do NCM do "
                                       "item: empresa=") +
                            emp + QStringLiteral(" Código=") + cod + QStringLiteral(" NCM=") + ncm +
                            QStringLiteral(" e preencheu seguinte cest ") + daTabela);
        } else if (!cest.isEmpty() && cest.size() != 7) {
            // Reached when no usable code was found and the product still has one of the wrong
            // length: '12345678' is set to null. A blank code meets neither branch, so its row
            // gets no new time stamp and no log entry.
            ok &= ExecutaRedeJournal(
                QStringLiteral("update estoque set cest=null,atualizadodatahora=now() where recno=") + recno);
            RegistraLog(QStringLiteral("Atualizado CEST"),
                        QStringLiteral("Usuário foi informado que o código preenchido no campo Cest[") + cest +
                            QStringLiteral("] está fora do padrão no item: empresa=") + emp + QStringLiteral(" Código=") + cod);
        }
        // Called for changed and unchanged products alike, so the number of calls agrees with the
        // size given before the loop.
        JanelaProgresso(QString(), QStringLiteral("andamento"), QString(), 1, 0);
    }
    return ok;
}

bool CriarItensFixos(const QString& empresa, const QString& nomeModulo) {
    bool ok = true;
    // The module name is compared without regard to case. For other modules the function returns
    // true and inserts nothing.
    if (!FormProceda || nomeModulo.toUpper() != u"DEDIZED") return ok;
    const QString emp = CitaTextoSql(empresa);
    // The descriptions hold accented letters as UTF-8 bytes, so they have to be read with
    // fromUtf8; a Latin-1 conversion would turn Ç into two characters.
    const char* const itens[][2] = {
        {"TXSERVICO", "TAXA DE SERVIÇOS"}, {"TXENTREGA", "TAXA DE ENTREGA"}, {"COUVERT", "COUVERT"}, {"REPIQUE", "REPIQUE"}};
    for (const auto& i : itens) {
        const QString codigo = CitaTextoSql(QString::fromUtf8(i[0]));
        // Looks up code and company together, so each company gets its own set. An item that
        // exists is left as it is, even if its description has been changed, which also makes a
        // repeated run harmless.
        const bool existe = !ValorSqlEm(Rede(), QStringLiteral("select recno from estoque where Codigo=%1 and Empresa=%2 limit 0,1")
                                                    .arg(codigo, emp)).isEmpty();
        if (existe) continue;
        ok &= ExecutaRedeJournal(
            QStringLiteral(
                "insert into estoque (Codigo,Descricao,Empresa,CodigoFornecedor,Unidade,Ativo,Pesavel,TipoProduto)"
                " values (%1,%2,%3,'','UND','S','N',%4)")
                .arg(codigo, CitaTextoSql(QString::fromUtf8(i[1])), emp, CitaTextoSql(QStringLiteral("Serviço"))));
    }
    // The same test and insert for the table BLC, again for each company.
    if (ValorSqlEm(Rede(), QStringLiteral("select recno from mesas where Empresa=%1 and Mesa='BLC' limit 0,1").arg(emp)).isEmpty())
        ok &= ExecutaRedeJournal(
            QStringLiteral("insert into mesas (Empresa,Mesa,Situacao) values (%1,'BLC','L')").arg(emp));
    return ok;
}
