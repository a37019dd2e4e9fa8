/*
 * Runs a table of fiscal checks over products, movements and CFOPs and keeps track of their
 * findings in sysint. Each check is an entry of Regras() that holds its description and three
 * functions: one builds the statement that selects the defects, one turns a row into findings, one
 * tells whether a finding is settled. Executa drives them in that order, recording what is wrong
 * now before closing what has been put right. VerificaCodigoTributario picks the checks to run and
 * is where FormProceda is tested, since the helpers rely on it.
 */
#include "common/VerificacaoFiscal.h"

#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Progresso.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "schema/CarregaConfiguracao.h"

#include <algorithm>
#include <functional>

namespace {

// Needs FormProceda to exist; VerificaCodigoTributario tests it before any check runs.
Conexao& Rede() { return FormProceda->ZelvarRede; }

// A column the statement did not select and a result without rows both give an empty text, so
// callers can read without testing first.
QString Txt(const Consulta& c, QStringView campo) {
    const Campo f = c.campoSeExiste(campo);
    return f.valido() && !c.vazio() ? f.comoTexto() : QString();
}
// A value made only of spaces counts as missing.
bool Branco(const QString& v) { return v.trimmed().isEmpty(); }

// One value of a record, read by its recno.
QString Valor(const QString& tabela, const QString& coluna, const QString& recno) {
    // Table and column go into the statement as they are, so they must be names fixed in the code;
    // only recno is quoted.
    return ValorSql(QStringLiteral("select ") + coluna + QStringLiteral(" from ") + tabela + QStringLiteral(" where recno=") + Aspas(recno),
                    &Rede());
}
// A query that did not open counts as empty too.
bool Vazio(const QString& sql) {
    Consulta q(&Rede());
    AbreSql(q, Rede(), sql);
    return !q.ativo() || q.vazio();
}

// A finding a defect row gives.
struct Achado {
    int numero;
    // registro is the recno of the record to be corrected, the key by which the check later looks
    // at it again. detalhe is the text shown with it.
    QString empresa, registro, detalhe;
};

// A check: its defect statement (empty: nothing to check), the findings of
// each defect row, and when the defect of a finding has gone.
struct Regra {
    VerificacaoFiscal v;
    std::vector<int> numeros;  // the finding numbers it records and closes
    // filtroEmpresa is empty or begins with " and empresa=", ready to be added to a where clause.
    // The bare company comes along for a check that has to build its own condition.
    std::function<QString(const QString& filtroEmpresa, const QString& empresa)> defeito;
    // One defect row may give more than one finding, as check 4 does.
    std::function<std::vector<Achado>(const Consulta& linha, const QString& empresa)> achados;
    // True closes the finding. The number is passed because one check may own several, each
    // settled by a different column.
    std::function<bool(int numero, const QString& registro)> resolvido;
};

// Adds the closing bracket only, so the prefix must bring the opening one: "código interno[" with
// company 1 and code 25 gives "código interno[1 25]".
QString Interno(const Consulta& l, const char* prefixo) {
    return QString::fromUtf8(prefixo) + Txt(l, u"empresa") + u' ' + Txt(l, u"codigo") + u']';
}
QString Movimento(const Consulta& l) { return u'[' + Txt(l, u"empresa") + u' ' + Txt(l, u"numero") + u']'; }
// For checks where a row is one finding. The company is taken from the row and not from the
// check's argument, so a run over all companies still files each finding under its own. The defect
// statement must therefore select recno and empresa.
std::function<std::vector<Achado>(const Consulta&, const QString&)> Um(int numero, std::function<QString(const Consulta&)> detalhe) {
    return [numero, detalhe](const Consulta& l, const QString&) {
        return std::vector<Achado>{{numero, Txt(l, u"empresa"), Txt(l, u"recno"), detalhe(l)}};
    };
}
// The function keeps the two pointers and not copies of the text, so pass string literals, which
// last as long as the program. The finding is settled once the column is no longer blank.
std::function<bool(int, const QString&)> Preenchido(const char* tabela, const char* coluna) {
    return [tabela, coluna](int, const QString& r) { return !Branco(Valor(QLatin1String(tabela), QLatin1String(coluna), r)); };
}

// Movements with a fiscal note whose CFOP goes the wrong way for their stock
// effect, on the header or on any line.  The CFOP's first digit tells its
// direction (1 to 3 entries, 5 to 7 exits).
QString CfopInvertido(const QString& condicaoExtra) {
    // Read from the settings at each call, so a changed list of types counts from the next check
    // on.
    const QString baixa = ValorPadrao(ConfigGlobal.TiposBaixaEstoque, TiposBaixaEstoquePadrao);
    const QString soma = ValorPadrao(ConfigGlobal.TiposSomaEstoque, TiposSomaEstoquePadrao);
    // Tests header and line for a first digit among the given ones. The tests for a filled
    // natureza are needed because locate finds an empty text at position 1, and a blank CFOP would
    // then pass as inverted.
    const auto invertido = [](const QString& digitos) {
        return QStringLiteral("((locate(substring(venda.natureza,1,1),'") + digitos +
               QStringLiteral("')>0 and (venda.natureza is not null and venda.natureza<>'')) or "
                              "(locate(substring(vendadet.natureza,1,1),'") +
               digitos + QStringLiteral("')>0 and (vendadet.natureza is not null and vendadet.natureza<>'')))");
    };
    // An exit type with CFOP 1102 is selected, since '1' is in '1,2,3'; with 5102 it is not. For
    // an entry type it is the reverse. The grouping gives one row for each movement however many
    // of its lines are inverted. condicaoExtra lands inside the where clause and must begin with "
    // and"; both tables have an empresa, so it must name the table too.
    return QStringLiteral("select venda.recno,venda.numero,venda.data,venda.empresa from venda inner join vendadet on "
                          "venda.numero = vendadet.numero and venda.empresa = vendadet.empresa where venda.tipo<>'' and "
                          "((locate(venda.tipo,") +
           Aspas(baixa) + QStringLiteral(")>0 and ") + invertido(QStringLiteral("1,2,3")) + QStringLiteral(") or (locate(venda.tipo,") +
           Aspas(soma) + QStringLiteral(")>0 and ") + invertido(QStringLiteral("5,6,7")) +
           QStringLiteral(")) and (venda.nf is not null and venda.nf<>'')") + condicaoExtra +
           QStringLiteral(" group by venda.recno order by venda.numero");
}

// Sale lines of a fiscal coupon without a tax type and without ICMS, or
// with a type that carries no ICMS and ICMS above zero.
const QString kSemTipoFiscal = QStringLiteral(
    "(((tipotributo is null or tipotributo='') and (icms=0 or icms is null)) or (tipotributo in ('F','I','N') and icms>0))");

// Every distinct CFOP of the movements and their lines, quoted and joined.
QString CfopsUsados(const QString& empresa) {
    // An empty company means the CFOPs of all companies.
    const QString filtro = empresa.isEmpty() ? QString() : QStringLiteral(" and empresa=") + Aspas(empresa);
    QStringList cfops;
    // A CFOP used in both tables enters the list once. The comparison is made on the quoted form
    // because that is what the list holds. The result, such as '5102','1102', fits between the
    // brackets of an in clause.
    for (const char* tabela : {"vendadet", "venda"})
        for (const QString& c : ValoresSql(QStringLiteral("select natureza from ") + QLatin1String(tabela) +
                                               QStringLiteral(" where natureza is not null and natureza<>''") + filtro +
                                               QStringLiteral(" group by natureza"),
                                           &Rede()))
            if (!cfops.contains(Aspas(c))) cfops << Aspas(c);
    return cfops.join(u',');
}

// The table is built at the first call and kept for the run, while the functions in it execute at
// each check and see the settings of that moment. The order here is the order of execution. Number
// 5 has no entry of its own because check 4 records it. In a new entry, each number its achados
// gives must also stand in numeros, or its findings are not closed.
const std::vector<Regra>& Regras() {
    static const std::vector<Regra> regras = [] {
        std::vector<Regra> r;
        // Of the stock checks this one alone also asks for tipoproduto='produto'.
        r.push_back({{1, QStringLiteral("Verificando código tributário"), QStringLiteral("Estoque")},
                     {1},
                     [](const QString& f, const QString&) {
                         return QStringLiteral("select recno,codigo,tributaria,empresa from estoque where ativo='S' and tipoproduto='produto'"
                                               " and (tributaria is null or tributaria='')") +
                                f;
                     },
                     Um(1, [](const Consulta& l) { return Interno(l, "Código interno ["); }),
                     Preenchido("estoque", "tributaria")});
        // Covers active items of any tipoproduto, unlike check 1.
        r.push_back({{3, QStringLiteral("Verificando NCM em branco no estoque"), QStringLiteral("Estoque")},
                     {3},
                     [](const QString& f, const QString&) {
                         return QStringLiteral("select recno,codigo,empresa from estoque where ativo='S' and (ncm is null or ncm='')") + f;
                     },
                     Um(3, [](const Consulta& l) { return Interno(l, "código interno["); }),
                     Preenchido("estoque", "ncm")});
        // Only active products: both blank tests inside one parenthesis.
        r.push_back({{4, QStringLiteral("Verificando Pis e Cofins em branco no estoque"), QStringLiteral("Estoque")},
                     {4, 5},
                     [](const QString& f, const QString&) {
                         return QStringLiteral("select recno,codigo,piscst,cofcst,empresa from estoque where ativo='S' and "
                                               "((piscst is null or piscst='') or (cofcst is null or cofcst=''))") +
                                f;
                     },
                     [](const Consulta& l, const QString&) {
                         // A product lacking only piscst gives finding 4, one lacking both gives 4
                         // and 5, so that each can be closed when its own column is filled.
                         std::vector<Achado> a;
                         const QString detalhe = Interno(l, "código interno[");
                         if (Branco(Txt(l, u"piscst"))) a.push_back({4, Txt(l, u"empresa"), Txt(l, u"recno"), detalhe});
                         if (Branco(Txt(l, u"cofcst"))) a.push_back({5, Txt(l, u"empresa"), Txt(l, u"recno"), detalhe});
                         return a;
                     },
                     [](int n, const QString& r) {
                         // The finding number decides which column has to be filled.
                         return !Branco(Valor(QStringLiteral("estoque"), n == 4 ? QStringLiteral("piscst") : QStringLiteral("cofcst"), r));
                     }});
        r.push_back({{6, QStringLiteral("Verificando CFOP em branco no movimento"), QStringLiteral("Movimento")},
                     {6},
                     [](const QString& f, const QString&) {
                         // A blank CFOP matters only once the movement has a value in nf; others
                         // are left alone.
                         return QStringLiteral("select recno,numero,empresa from venda where (natureza is null or natureza='') and "
                                               "(nf is not null and nf<>'')") +
                                f;
                     },
                     Um(6, Movimento),
                     Preenchido("venda", "natureza")});
        // The statement joins two tables that both have an empresa column, so the filter is
        // rewritten to name venda. The replacement looks for the exact text that Executa builds,
        // and the two must be changed together. It works on a copy because replace changes the
        // string it is called on.
        r.push_back({{7, QStringLiteral("Verificando CFOP invertida no movimento"), QStringLiteral("Movimento")},
                     {7},
                     [](const QString& f, const QString&) { return CfopInvertido(QString(f).replace(QStringLiteral(" and empresa="), QStringLiteral(" and venda.empresa="))); },
                     Um(7, Movimento),
                     // Gone when neither the header nor a line is inverted any more;
                     // a movement that no longer exists keeps its finding.
                     [](int, const QString& r) {
                         // Reads recno back just to see whether the movement still exists. Without
                         // this test a deleted movement would give an empty result below and look
                         // settled.
                         if (Branco(Valor(QStringLiteral("venda"), QStringLiteral("recno"), r))) return false;
                         // The same statement that finds the defect, narrowed to one movement, so
                         // finding and closing follow the same rule.
                         return Vazio(CfopInvertido(QStringLiteral(" and venda.recno=") + Aspas(r)));
                     }});
        r.push_back({{8, QStringLiteral("Verificando Modelo de documento errado no movimento"), QStringLiteral("Movimento")},
                     {8},
                     [](const QString& f, const QString&) {
                         // Compares characters 21 and 22 of danfe with modelo: '55' in that place
                         // with a modelo of '65' is selected. A blank modelo or danfe is not.
                         return QStringLiteral("select recno,numero,substring(danfe,21,2),empresa from venda where (tipo='2' or tipo='4') and "
                                               "substring(danfe,21,2)<>modelo and modelo is not null and modelo<>'' and "
                                               "(danfe is not null and danfe<>'')") +
                                f;
                     },
                     Um(8, Movimento),
                     [](int, const QString& r) {
                         // The comparison is repeated without regard to tipo, so a change of type
                         // alone leaves the finding open.
                         return Vazio(QStringLiteral("select recno,numero,substring(danfe,21,2) from venda where substring(danfe,21,2)<>modelo "
                                                     "and modelo is not null and modelo<>'' and (danfe is not null and danfe<>'') and recno=") +
                                      Aspas(r));
                     }});
        r.push_back({{9, QStringLiteral("Verificando movimento sem tipo fiscal"), QStringLiteral("Movimento")},
                     {9},
                     [](const QString& f, const QString&) {
                         // The defect lies in a line, but recno is that of the header, so several
                         // bad lines of a movement point to the same record. A line with
                         // tipotributo 'F' and icms 18 is selected, as is a blank type with icms
                         // 0; a blank type with icms 18 is not.
                         return QStringLiteral("select venda.recno,vendadet.numero,vendadet.codigo,vendadet.icms,vendadet.tipotributo,"
                                               "vendadet.empresa from vendadet inner join venda on venda.numero=vendadet.numero and "
                                               "venda.empresa=vendadet.empresa and venda.cupomfiscal<>'' and venda.cupomfiscal is not null "
                                               "and venda.tipo=1 where ") +
                                kSemTipoFiscal + QString(f).replace(QStringLiteral(" and empresa="), QStringLiteral(" and vendadet.empresa=")) +
                                QStringLiteral(" order by tipotributo");
                     },
                     Um(9, [](const Consulta& l) { return Interno(l, "["); }),
                     [](int, const QString& r) {
                         // The finding holds only the header's recno, so company and number are
                         // read back from it to reach the lines. It is settled when none of the
                         // movement's lines has the defect any more.
                         Consulta m(&Rede());
                         AbreSql(m, Rede(), QStringLiteral("select empresa,numero,tipo from venda where recno=") + Aspas(r));
                         return Vazio(QStringLiteral("select recno from vendadet where empresa=") + Aspas(Txt(m, u"empresa")) +
                                      QStringLiteral(" and numero=") + Aspas(Txt(m, u"numero")) + QStringLiteral(" and ") + kSemTipoFiscal);
                     }});
        r.push_back({{10, QStringLiteral("Verificando CFOP na natureza de operação"), QStringLiteral("Movimento")},
                     {10},
                     [](const QString& f, const QString&) {
                         // The inner select returns the CFOP itself when it is registered and
                         // nothing when it is not, so "not in" holds just for an unregistered one.
                         return QStringLiteral("select recno,numero,natureza,empresa from venda where natureza not in (select codigo from "
                                               "natureza where codigo=venda.natureza) and venda.natureza<>''") +
                                f;
                     },
                     Um(10, Movimento),
                     [](int, const QString& r) {
                         // Here a row is the good outcome, hence the negation: the join finds one
                         // only when the movement's CFOP is registered. Blanking the CFOP does not
                         // settle the finding.
                         return !Vazio(QStringLiteral("select natureza.recno from venda inner join natureza on natureza.codigo=venda.natureza "
                                                      "where venda.recno=") +
                                       Aspas(r));
                     }});
        // A CFOP has no company: its findings are kept under an empty one,
        // which every company's list shows.
        r.push_back({{11, QStringLiteral("Verificando CFOP sem código contábil"), QStringLiteral("Natureza")},
                     {11},
                     [](const QString&, const QString& empresa) {
                         // Starts from the CFOPs in use, so one that no movement carries is not
                         // reported for lacking an account.
                         const QString cfops = CfopsUsados(empresa);
                         // An empty in clause is not valid SQL; the empty statement tells Executa
                         // that there is nothing to check.
                         if (cfops.isEmpty()) return QString();
                         return QStringLiteral("SELECT recno,codigo FROM natureza where codigo in (") + cfops +
                                QStringLiteral(") and (contanaliticacontabil is null or contanaliticacontabil='')");
                     },
                     [](const Consulta& l, const QString& empresa) {
                         // The company appears only in the text, as in "[1 5102]", since the row
                         // itself has none to offer.
                         return std::vector<Achado>{
                             {11, QString(), Txt(l, u"recno"), u'[' + empresa + u' ' + Txt(l, u"codigo") + u']'}};
                     },
                     Preenchido("natureza", "contanaliticacontabil")});
        r.push_back({{12, QStringLiteral("Verificando Movimento sem modelo"), QStringLiteral("Movimento")},
                     {12},
                     [](const QString& f, const QString&) {
                         // Asks for a modelo only where nf is filled, as check 6 does for the
                         // CFOP.
                         return QStringLiteral("select recno,numero,modelo,empresa from venda where (modelo='' or modelo is null) and "
                                               "nf <>'' and nf is not null") +
                                f;
                     },
                     Um(12, Movimento),
                     Preenchido("venda", "modelo")});
        r.push_back({{13, QStringLiteral("Verificando Movimento NF sem série definida"), QStringLiteral("Movimento")},
                     {13},
                     [](const QString& f, const QString&) {
                         // Same condition on nf as in check 12, applied to serie.
                         return QStringLiteral("select recno,numero,modelo,empresa from venda where (serie='' or serie is null) and "
                                               "nf <>'' and nf is not null") +
                                f;
                     },
                     Um(13, Movimento),
                     Preenchido("venda", "serie")});
        return r;
    }();
    // The reference stays valid for the whole run, as the table is static.
    return regras;
}

QString Agora() {
    // DataServidor() comes before DataHoraAtual is read; keep that order. The result goes into the
    // updates without further quoting, so it must be a finished SQL value.
    DataServidor();
    return DataHoraSql(DataHoraAtual);
}

// Takes one of two ways: without defect rows all open findings of the check are closed by one
// update; with some, the findings are recorded and then each open one is tested by itself.
// catalogo and duplicado are only passed on to RegistraMensagemSistema.
void Executa(const Regra& regra, const QString& empresa, Consulta& catalogo, Consulta& duplicado) {
    Conexao& rede = Rede();
    JanelaProgresso(QString(), QStringLiteral("andamento"), regra.v.andamento, 0, 1);
    // The leading " and" means that a check's statement must already have a where clause when it
    // adds this. An empty company gives no filter and covers all.
    const QString filtro = empresa.isEmpty() ? QString() : QStringLiteral(" and empresa=") + Aspas(empresa);
    const QString defeito = regra.defeito(filtro, empresa);
    // Leaves before the closing step, so open findings stay as they are.
    if (defeito.isEmpty()) return;
    // Findings of a CFOP are kept under no company.
    const QString filtroAchados =
        empresa.isEmpty() ? QString() : QStringLiteral(" and empresa=") + Aspas(regra.v.numero == 11 ? QString() : empresa);
    const QString area = Aspas(regra.v.area);
    QStringList numeros;
    // For check 4 this ends up as "id_erro=4 or id_erro=5", which the update puts in brackets so
    // that the conditions after it apply to both.
    for (int n : regra.numeros) numeros << QStringLiteral("id_erro=") + QString::number(n);

    Consulta linhas(&rede);
    AbreSql(linhas, rede, defeito);
    // A query that failed must not be taken for one without rows, or the update below would close
    // findings that nobody has corrected.
    if (!linhas.ativo()) return;
    // No defect is left in this company, so the open findings need no test one by one.
    if (linhas.vazio()) {
        // Logged when it fails; the findings then stay open and the next check closes them.
        (void)ExecutaSql(QStringLiteral("update sysint set datahorasolucao =") + Agora() + QStringLiteral(" where (") +
                             numeros.join(QStringLiteral(" or ")) + QStringLiteral(") and descricaotela=") + area +
                             QStringLiteral(" and datahorasolucao is null") + filtroAchados,
                         &rede, false);
        return;
    }
    // The total is at least 2, even for a single row.
    JanelaProgresso(QString(), QStringLiteral("andamento"), regra.v.andamento, 0, std::max(2, linhas.totalRegistros()));
    for (linhas.primeiro(); !linhas.eof(); linhas.proximo()) {
        for (const Achado& a : regra.achados(linhas, empresa))
            RegistraMensagemSistema(regra.v.area, a.empresa, a.registro, a.detalhe, QString::number(a.numero), catalogo, duplicado);
        // Checks 1, 3 and 4 do not step the progress window for each row; those from 7 on do.
        if (regra.v.numero >= 7) JanelaProgresso(QString(), QStringLiteral("andamento"), QString(), 1, 0);
    }
    // Runs after the recording. Findings whose defect is still there fail the test in resolvido
    // and stay open; those corrected since an earlier check are closed.
    for (int n : regra.numeros) {
        Consulta abertos(&rede);
        AbreSql(abertos, rede,
                QStringLiteral("select recno,id_registro from sysint where id_erro=") + QString::number(n) +
                    QStringLiteral(" and descricaotela=") + area + QStringLiteral(" and datahorasolucao is null") + filtroAchados);
        // Only this number is passed over; the check's other numbers still get their turn.
        if (!abertos.ativo()) continue;
        for (abertos.primeiro(); !abertos.eof() && !abertos.vazio(); abertos.proximo()) {
            // id_registro leads back to the corrected record, while recno, used in the update, is
            // that of the finding itself. The update asks again for an empty datahorasolucao, so a
            // closing time already set is not overwritten.
            if (!regra.resolvido(n, Txt(abertos, u"id_registro"))) continue;
            // Logged when it fails; the finding then stays open and the next check closes it.
            (void)ExecutaSql(
                QStringLiteral("update sysint set datahorasolucao=") + Agora() + QStringLiteral(" where id_erro=") +
                    QString::number(n) + QStringLiteral(" and descricaotela=") + area +
                    QStringLiteral(" and datahorasolucao is null and recno=") + Aspas(Txt(abertos, u"recno")),
                &rede, false);
        }
    }
}

}  // namespace

// Copies just the descriptive part of each entry, in the order of Regras(), so callers can list
// the checks without reaching their functions. Built once; the reference stays valid for the run.
const std::vector<VerificacaoFiscal>& VerificacoesFiscais() {
    static const std::vector<VerificacaoFiscal> v = [] {
        std::vector<VerificacaoFiscal> l;
        for (const Regra& r : Regras()) l.push_back(r.v);
        return l;
    }();
    return v;
}

// A blank number runs all the checks and an empty company covers all companies. A number without a
// check, such as 2, runs nothing.
void VerificaCodigoTributario(const QString& numero, const QString& empresa) {
    if (!FormProceda) return;
    // Finding 5 is recorded by check 4, so asking for 5 runs that one, which also handles finding
    // 4.
    const QString pedido = numero.trimmed() == u"5" ? QStringLiteral("4") : numero.trimmed();
    // Made once here and shared by all the checks of this call. They come after the test of
    // FormProceda because Rede() needs it.
    Consulta catalogo(&Rede()), duplicado(&Rede());
    for (const Regra& r : Regras())
        if (pedido.isEmpty() || pedido == QString::number(r.v.numero)) Executa(r, empresa, catalogo, duplicado);
}
