// The CT-e and MDF-e records before they are stored: the rules of the first
// post, the list filter, the supervised delete, and workstations posting new
// documents at the same moment.
#include "common/VerificacoesNegocio.h"
#include "core/Globais.h"
#include "fiscal/DocumentosTransporte.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaFiscal.h"
#include "schema/EsquemaProdutos.h"
#include "schema/EsquemaTransporte.h"
#include "schema/EsquemaUsuarios.h"
#include "support/EsquemaTeste.h"
#include "support/EstacoesSimultaneas.h"
#include "support/SqlTeste.h"

#include <QSet>


using namespace fiscal;

namespace transporte_teste {

// Fixture for the transport records. Its set-up builds the tables from the program's own schema
// declarations and fills two companies with opposite settings. `posta` then takes a record through
// the same two steps for every caller: the rules first, the write only if they do not refuse.
class RegistrosTransporte : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        // A skip or a fatal failure in the base set-up returns from that function alone, so it has
        // to be tested here before anything touches the database.
        if (IsSkipped() || HasFatalFailure()) return;
        // The four lists are joined so that a table can be found by its name, whichever schema
        // declares it.
        const auto declaracoes = DeclaracoesDasListas({&DeclaracoesUsuarios(), &DeclaracoesFiscal(), &DeclaracoesProdutos(),
                                                       &DeclaracoesTransporte()});
        // `condutores` and `lacres` are created beside the documents because the deletion test
        // checks that their rows survive.
        for (const char* t : {"empresa", "natureza", "danfecte", "danfemdfe", "condutores", "lacres"})
            ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoEntre(declaracoes, QString::fromLatin1(t)))) << t;
        // The table is emptied first so that LOJA and FILIAL are the companies the rules can find.
        // LOJA has a different series for each document kind (7 and 9) and an RNTRC; FILIAL has
        // all three blank, which exercises the defaults.
        banco().executa(QStringLiteral("delete from empresa"));
        banco().executa(QStringLiteral("insert into empresa (descricao, seriecte, seriemdfe, rntrc) values "
                                       "('LOJA','7','9','RNTRC-LOJA'), ('FILIAL','','','')"));
        // 5353 is the one registered nature, which is what makes 9999 unknown in the refusal
        // cases.
        banco().executa(QStringLiteral("insert into natureza (codigo, descricao) values ('5353','FRETE')"));
    }

    // A new list record, filled by `preenche`, posted through the rules as
    // the desk posts it; the refusal (if any) in `recusa`.
    bool posta(TipoTransporte tipo, const std::function<void(Consulta&)>& preenche, RecusaTransporte* recusa = nullptr) {
        // The condition 1=0 returns no rows but still gives the dataset the table's columns, so a
        // record can be appended without loading the list.
        Consulta c(&rede());
        c.setSql(QStringLiteral("select * from %1 where 1=0").arg(Definicao(tipo).tabela));
        c.setTabela(Definicao(tipo).tabela);
        // A failed open also gives false, but leaves `recusa` as the caller passed it, so an empty
        // refusal with a false result points to the database and not to the rules.
        if (!c.abre()) return false;
        c.anexa();
        preenche(c);
        // The rules work on the record while it is still in the dataset, before any write. The
        // refusal is copied out ahead of the early return, otherwise a refused caller would get no
        // message.
        const RecusaTransporte r = RegrasRegistroTransporte(tipo, c, rede(), QStringLiteral("ANA"));
        if (recusa) *recusa = r;
        if (r.recusado()) return false;
        return GravaRegistroTransporte(tipo, c);
    }
    // Queries with several columns fold them into one string with concat_ws, which skips nulls: a
    // null column shortens the text, so the comparison fails instead of passing unnoticed.
    QStringList linha(const QString& sql) { return banco().consulta(sql); }
};

TEST_F(RegistrosTransporte, PrimeiroRegistroTomaIdSerieOperadorERntrcDaEmpresa) {
    ASSERT_TRUE(posta(TipoTransporte::CTe, [](Consulta& c) { c.define(u"empresa", QStringLiteral("LOJA")); }));
    // The empty table gives id 1, the 7 comes from the company's `seriecte`, ANA is the operator
    // passed to the rules, and the RNTRC was left off the record and so is taken from the company.
    EXPECT_EQ(linha(QStringLiteral("select concat_ws('|', id_cte, serie, operador, rntrc) from danfecte")),
              QStringList{QStringLiteral("1|7|ANA|RNTRC-LOJA")});
    // A company without series numbers from "1"; an RNTRC typed on the record stays.
    ASSERT_TRUE(posta(TipoTransporte::CTe, [](Consulta& c) {
        c.define(u"empresa", QStringLiteral("FILIAL"));
        c.define(u"rntrc", QStringLiteral("PROPRIO"));
    }));
    // The id goes on to 2 although the company changed: ids run over the whole table, not per
    // company.
    EXPECT_EQ(linha(QStringLiteral("select concat_ws('|', id_cte, serie, rntrc) from danfecte where empresa='FILIAL'")),
              QStringList{QStringLiteral("2|1|PROPRIO")});

    ASSERT_TRUE(posta(TipoTransporte::MDFe, [](Consulta& c) {
        c.define(u"empresa", QStringLiteral("FILIAL"));
        c.define(u"id_veiculo", 3);
    }));
    ASSERT_TRUE(posta(TipoTransporte::MDFe, [](Consulta& c) {
        c.define(u"empresa", QStringLiteral("LOJA"));
        c.define(u"id_veiculo", 3);
    }));
    // The MDF-e table counts from 1 again, independently of the two CT-e already stored. LOJA gets
    // 9 here, from `seriemdfe`, where its CT-e got 7.
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat(id_mdfe,'/',serie) from danfemdfe order by id_mdfe")),
              (QStringList{QStringLiteral("1/1"), QStringLiteral("2/9")}));
}

TEST_F(RegistrosTransporte, RecusasDasRegras) {
    struct Caso {
        const char* nome;
        TipoTransporte tipo;
        QString empresa, natureza, veiculo;
        QString mensagem, coluna;  // empty: stored
    };
    // An empty nature passes while an unregistered one is refused, so the lookup concerns filled
    // values. A blank company names no column on a CT-e but names `empresa` on an MDF-e, and the
    // expected column records that difference.
    const QList<Caso> casos = {
        {"natureza não cadastrada", TipoTransporte::CTe, "LOJA", "9999", "", ", Natureza da Operação não existe, verifique !!!",
         "natureza"},
        {"natureza cadastrada", TipoTransporte::CTe, "LOJA", "5353", "", "", ""},
        {"natureza vazia", TipoTransporte::CTe, "LOJA", "", "", "", ""},
        {"CT-e sem empresa", TipoTransporte::CTe, "", "", "", ", o campo empresa está em branco, deve ser preenchido!", ""},
        {"MDF-e sem veículo", TipoTransporte::MDFe, "LOJA", "", "", ", o veículo deve ser informado!", "id_veiculo"},
        {"MDF-e sem empresa", TipoTransporte::MDFe, "", "", "4", ", o campo empresa está em branco, deve ser preenchido!",
         "empresa"},
        {"MDF-e completo", TipoTransporte::MDFe, "LOJA", "", "4", "", ""},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        const QString tabela = Definicao(k.tipo).tabela;
        // Stored rows stay from one case to the next, so the count is taken anew every time: the
        // CT-e table holds 0, 1, 2 and again 2 rows after its four cases.
        const int antes = linha(QStringLiteral("select count(*) from ") + tabela).value(0).toInt();
        RecusaTransporte r;
        const bool gravou = posta(k.tipo, [&](Consulta& c) {
            // Blank values are left undefined rather than written as empty text, so the rules meet
            // the field as an untouched new record has it.
            if (!k.empresa.isEmpty()) c.define(u"empresa", k.empresa);
            if (k.tipo == TipoTransporte::CTe && !k.natureza.isEmpty()) c.define(u"natureza", k.natureza);
            if (!k.veiculo.isEmpty()) c.define(u"id_veiculo", k.veiculo);
        }, &r);
        EXPECT_EQ(r.mensagem, k.mensagem);
        EXPECT_EQ(r.coluna, k.coluna);
        EXPECT_EQ(gravou, k.mensagem.isEmpty());
        EXPECT_EQ(linha(QStringLiteral("select count(*) from ") + tabela).value(0).toInt(), antes + (gravou ? 1 : 0));
    }
}

TEST_F(RegistrosTransporte, FiltroDaLista) {
    const auto sqlDe = [](TipoTransporte t, FiltroTransporte f) { return SqlFiltroTransporte(t, f); };
    // One end of the period alone: no statement (the desk shows the period message).
    EXPECT_TRUE(sqlDe(TipoTransporte::CTe, {.emissaoInicio = QStringLiteral("01/12/2026 00:00")}).isEmpty());
    EXPECT_TRUE(sqlDe(TipoTransporte::MDFe, {.emissaoFim = QStringLiteral("31/12/2026 23:59")}).isEmpty());
    // Blank day parts count as unfilled.
    EXPECT_EQ(sqlDe(TipoTransporte::CTe, {.emissaoInicio = QStringLiteral("  /  /       :  ")}),
              QStringLiteral("select * from danfecte "));

    // The key is built as 29 + number + ABC, for example 29120ABC and 290012ABC. That lets the
    // cases below tell a search inside the number from a search at the start of the key. The id is
    // the row count plus one.
    for (const char* nf : {"120", "0012", "9912", "500"})
        banco().executa(QStringLiteral("insert into danfecte (id_cte, empresa, nf, CHV_CTe, autorizacao, emissao) values "
                                       "(%1, 'LOJA', '%2', '29%2ABC', 'Autorizado', '2026-12-10 10:00')")
                            .arg(QString::number(linha(QStringLiteral("select count(*)+1 from danfecte")).value(0).toInt()),
                                 QString::fromLatin1(nf)));
    // The fifth row differs in status, month and company; its apostrophe shows whether the filter
    // quotes typed text.
    banco().executa(QStringLiteral("insert into danfecte (id_cte, empresa, nf, autorizacao, emissao) values "
                                   "(9, 'O''BRIEN', '7', 'Cancelado', '2026-11-01 10:00')"));
    const auto lista = [&](const FiltroTransporte& f) {
        // Through the program's own connection, as the desk opens its list.
        Consulta c(&rede());
        // Both the replacement and the appended order depend on the statement starting with
        // "select *" and ending where an "order by" can follow.
        c.setSql(SqlFiltroTransporte(TipoTransporte::CTe, f).replace(QStringLiteral("select *"), QStringLiteral("select nf"))
                 + QStringLiteral(" order by nf"));
        QStringList nfs;
        // The error is returned as a list entry, so a statement the server rejects shows its
        // message in the failed comparison instead of looking like an empty result.
        if (!c.abre()) return QStringList{QStringLiteral("erro: ") + c.erro().mensagem};
        for (c.primeiro(); !c.eof(); c.proximo()) nfs << c.campo(0).comoTexto();
        return nfs;
    };
    // The number matches anywhere in the field: 12 is found at the start of 120 and at the end of
    // 0012 and 9912.
    EXPECT_EQ(lista({.numero = QStringLiteral("12")}),
              (QStringList{QStringLiteral("0012"), QStringLiteral("120"), QStringLiteral("9912")}));
    // The key matches from its start: 2912 fits 29120ABC alone, and the next check finds nothing
    // for 12 although several keys contain it further on.
    EXPECT_EQ(lista({.chave = QStringLiteral("2912")}), (QStringList{QStringLiteral("120")}));
    EXPECT_EQ(lista({.chave = QStringLiteral("12")}), QStringList{});
    EXPECT_EQ(lista({.status = QStringLiteral("Cancelado"), .empresa = QStringLiteral("O'BRIEN")}),
              (QStringList{QStringLiteral("7")}));
    // The limits are typed day first and the column holds year-first dates; the four rows of 10
    // December fall inside and the one of 1 November outside.
    EXPECT_EQ(lista({.emissaoInicio = QStringLiteral("01/12/2026 00:00"), .emissaoFim = QStringLiteral("31/12/2026 23:59")}).size(),
              4);
    // Typed wildcards are literal.
    EXPECT_EQ(lista({.numero = QStringLiteral("%")}), QStringList{});
    EXPECT_EQ(lista({}).size(), 5);
}

TEST_F(RegistrosTransporte, ExclusaoPedeLiberacaoEDeixaFilhos) {
    ASSERT_TRUE(posta(TipoTransporte::CTe, [](Consulta& c) {
        c.define(u"empresa", QStringLiteral("LOJA"));
        c.define(u"nf", QStringLiteral("55"));
    }));
    // Both child rows point to id 1, which the CT-e posted just above received as the first in its
    // table.
    banco().executa(QStringLiteral("insert into condutores (id_tabela, tipo, nome) values (1, 'CTe', 'JOSE')"));
    banco().executa(QStringLiteral("insert into lacres (id_undtransporte, tipo, destinolacre) values (1, 'CTe', 'Cabeçalho')"));
    QList<PedidoLiberacao> pedidos;
    bool liberar = false;
    // The hook takes the place of the supervisor's window and answers with the current value of
    // `liberar`. It refers to locals of this test, so it must not stay installed after they are
    // gone.
    LiberacaoSupervisorGancho = [&](const PedidoLiberacao& p) {
        pedidos << p;
        return liberar;
    };
    Consulta lista(&rede());
    lista.setSql(SqlListaCompletaTransporte(TipoTransporte::CTe));
    ASSERT_TRUE(lista.abre());
    // A refused release leaves the row in place and the dataset on the same record, which the
    // second attempt reuses without opening the list again.
    EXPECT_FALSE(ExcluiRegistroTransporte(lista));
    EXPECT_EQ(linha(QStringLiteral("select count(*) from danfecte")).value(0), u"1");
    liberar = true;
    EXPECT_TRUE(ExcluiRegistroTransporte(lista));
    EXPECT_EQ(linha(QStringLiteral("select count(*) from danfecte")).value(0), u"0");
    EXPECT_EQ(linha(QStringLiteral("select count(*) from condutores")).value(0), u"1");
    EXPECT_EQ(linha(QStringLiteral("select count(*) from lacres")).value(0), u"1");
    // Both attempts asked for a release: the first refusal is not remembered and the approval does
    // not skip the question.
    ASSERT_EQ(pedidos.size(), 2);
    EXPECT_EQ(pedidos[0].titulo, u"Excluir danfe");
    EXPECT_EQ(pedidos[0].chave, u"notaeletronicaexcluirdanfe");
    // The text identifies the document by the company and number of the current record, LOJA and
    // 55.
    EXPECT_EQ(pedidos[0].texto, u"excluído danfe do movimento [LOJA 55]");
    EXPECT_TRUE(pedidos[0].motivo);
    LiberacaoSupervisorGancho = nullptr;
}

// Eight workstations, each on its own connection, posting new documents of
// both kinds at the same moment: every stored id is distinct.
TEST_F(RegistrosTransporte, EstacoesSimultaneasTomamIdsDistintos) {
    constexpr int estacoes = 8;
    constexpr int registros = 1000;
    for (TipoTransporte tipo : {TipoTransporte::CTe, TipoTransporte::MDFe}) {
        const DefinicaoTransporte& d = Definicao(tipo);
        // The stations report by returned text: empty for success, otherwise the first failure.
        // The assertions are made afterwards, one per station, once all results are in.
        const auto resultados = EstacoesSimultaneas(banco().nome(), estacoes, [&](Conexao& conexao, int i) -> QString {
            Consulta c(&conexao);
            c.setSql(QStringLiteral("select * from %1 where 1=0").arg(d.tabela));
            c.setTabela(d.tabela);
            if (!c.abre()) return c.erro().mensagem;
            for (int n = 0; n < registros; ++n) {
                // One open dataset serves all of a station's records; every pass appends a new one
                // to it.
                c.anexa();
                c.define(u"empresa", QStringLiteral("LOJA"));
                // Without a vehicle the rules would refuse the MDF-e and the station would stop at
                // its first record.
                if (tipo == TipoTransporte::MDFe) c.define(u"id_veiculo", 1);
                // The rules get the station's own connection, so the ids are contested between
                // separate database sessions, as they are between real desks.
                if (RegrasRegistroTransporte(tipo, c, conexao, QStringLiteral("EST%1").arg(i)).recusado())
                    return QStringLiteral("recusado no registro %1").arg(n);
                if (!GravaRegistroTransporte(tipo, c))
                    return QStringLiteral("registro %1: erro %2 %3").arg(n).arg(c.erro().numero).arg(c.erro().mensagem);
            }
            return {};
        });
        for (int i = 0; i < estacoes; ++i) EXPECT_EQ(resultados[i], QString()) << "estação " << i;
        const QString total = QString::number(estacoes * registros);
        // With 8 stations and 1000 records the expected text is 8000|8000|1|8000. Since 8000
        // distinct ids lie between 1 and 8000, this also proves that no number was skipped.
        EXPECT_EQ(linha(QStringLiteral("select concat_ws('|', count(*), count(distinct %1), min(%1), max(%1)) from %2")
                            .arg(d.colunaId, d.tabela)),
                  QStringList{total + u'|' + total + QStringLiteral("|1|") + total});
    }
}

}  // namespace transporte_teste

namespace transporte_teste {

TEST(FiguraDoStatusTransporte, PrimeiraRegraQueValeEscolhe) {
    // "Autorizado" is recognised in either case, and an empty status counts as pending, so a
    // record without an answer is not shown as issued.
    const std::pair<const char*, FiguraStatus> casos[] = {
        {"Autorizado", FiguraStatus::Emitida},         {"autorizado", FiguraStatus::Emitida},
        {"Pendente", FiguraStatus::Pendente},          {"Encerrado", FiguraStatus::Pendente},
        {"Encerramento", FiguraStatus::Pendente},      {"", FiguraStatus::Pendente},
        {"DPEC", FiguraStatus::Contingencia},          {"FSDA", FiguraStatus::Contingencia},
        {"Cancelado", FiguraStatus::Cancelada},
    };
    for (const auto& [status, figura] : casos) EXPECT_EQ(FiguraDoStatus(QString::fromUtf8(status)), figura) << status;
}

}  // namespace transporte_teste
