// The movement data module on the test server: a new document's defaults,
// the ordered checks, numbering and writing of a save, and the deletion.

#include "EstMovDbTeste.h"
#include "movement/EstMovDb.h"
#include "movement/ListaMovimento.h"
#include "common/TrocaEmpresa.h"
#include "core/ConexaoBanco.h"
#include "movement/TiposMovimento.h"
#include "platform/sys/Apresentador.h"
#include "support/FilhoMorto.h"

#include <QDate>
#include <QRegularExpression>
#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

// These tests drive one data module, arq_, as the screen would: a header is begun or edited on
// arq_->Venda, its fields are set, and the fixture's grava() or apaga() runs the save or the
// deletion. The outcome is then read from the tables, the dataset's state, the recorded messages
// and the operations log. Answers to questions are queued with responde() before the action that
// asks them. Settings in ConfigGlobal and proceda() are shared with the module, so a test sets
// them before the step that reads them. Two derived fixtures add a stored document ready for
// deletion and a header already being inserted.
TEST_F(EstMovDbTeste, ANewSaleIsNumberedAtItsFirstSaveWithItsDefaults) {
    novaVenda();
    grava();
    const QString numero = QStringLiteral("VN-00000001/") + yy();
    // concat_ws skips nulls instead of leaving an empty slot, so a default that was not filled
    // shortens the string and the comparison fails as surely as with a wrong value.
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat_ws('|', Numero, empresa, operador, maquina, tipo, serie,"
                                              " observacao, id_empresa) from venda")),
              QStringList{numero + QStringLiteral("|LOJA|ANA|a3|1|2|Volte sempre|7")});
    EXPECT_EQ(arq_->Venda.estado(), EstadoConsulta::Navegacao);
    EXPECT_EQ(arq_->Venda.campo(u"Numero").comoTexto(), numero);
    // The log entries are expected in lower case, which is why the number goes through toLower()
    // before it is looked for.
    const QStringList log = operacoesLog();
    EXPECT_TRUE(log.contains(QStringLiteral("inclusão ") + numero.toLower()));
    EXPECT_TRUE(log.contains(QStringLiteral("inclusão de movimento")));
    // MovimentosIncluidos holds an SQL condition on the saved row, built from the table name and
    // the same recno that RecnoGravado keeps.
    EXPECT_EQ(arq_->tipo().MovimentosIncluidos, QStringLiteral("venda.recno='") + arq_->RecnoGravado + u'\'');

    // A change keeps the number and writes the changed column only.
    arq_->Venda.edita();
    arq_->Venda.campo(u"observacao").define(QStringLiteral("Entregar amanhã"));
    grava();
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat_ws('|', Numero, observacao) from venda")),
              QStringList{numero + QStringLiteral("|Entregar amanhã")});
}

TEST_F(EstMovDbTeste, AQuotationTakesAnOrNumberAndACancelledDocumentNone) {
    // The kind chosen by tipo() decides the table as well as the prefix: the quotation is looked
    // for in os with tipo 3, while the cancelled document further down lands in venda with tipo C.
    tipo(u"Orçamento");
    novaVenda();
    grava();
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat_ws('|', Numero, tipo, observacao) from os")),
              QStringList{QStringLiteral("OR-00000001/") + yy() + QStringLiteral("|3|Validade 10 dias")});
    tipo(u"Cancelada");
    novaVenda();
    grava();
    // The brackets and ifnull tell an empty number from a null one: '[]' is the empty text the
    // save must leave, and a null would read '[null]'.
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat('[', ifnull(Numero,'null'), ']') from venda where tipo='C'")),
              QStringList{QStringLiteral("[]")});
}

// Each case takes a fresh header, spoils it and saves it, and the last message shown tells which
// check stopped it. The second case spoils both the company and the customer, so getting the
// company's message proves that the company is checked first.
TEST_F(EstMovDbTeste, SaveRefusalsComeInOrderAndWriteNothing) {
    sql(QStringLiteral("create table natureza (recno int not null auto_increment primary key, codigo varchar(5))"));
    sql(QStringLiteral("insert into natureza (codigo) values ('5102')"));
    // The movement already holding the number is stored with eight digits. The last case types
    // just 12, and the message must quote [00000012], so the clash has to be found on the padded
    // number.
    sql(QStringLiteral("insert into danfe (empresa, notafiscal, numero) values ('LOJA', '00000012', 'VN-00000099/24')"));
    arq_->tipo().NaturezaVisivel = true;
    // prepara receives the header while it is being inserted and spoils it. mensagem leaves out
    // the operator's name, which is put in front when the texts are compared; that is why the
    // texts begin with a space or a comma.
    struct Caso {
        const char* nome;
        std::function<void(Consulta&)> prepara;
        const char16_t* mensagem;
    };
    // 43 ones and their check digit, 2.
    const QString chave44 = QString(43, u'1') + u'2';
    // The check digit is modulo 11 with weights 2 to 9 from the right. Over 43 ones, five full
    // cycles give 5 x 44 = 220 and the three digits left give 2 + 3 + 4 = 9, total 229. 229 mod 11
    // is 9, and 11 - 9 = 2, so the same key ending in 3 must be refused.
    const std::vector<Caso> casos = {
        {"empty customer", [](Consulta& v) { v.campo(u"cliente").define(QString()); },
         u" nome do Cliente não pode ficar em branco !!!"},
        {"unknown company, before the customer",
         [](Consulta& v) { v.campo(u"empresa").define(QStringLiteral("OUTRA")); v.campo(u"cliente").define(QString()); },
         u", nome da empresa [OUTRA] não cadastrado na tabela de grupo de empresas."},
        {"key with letters", [](Consulta& v) { v.campo(u"danfe").define(QStringLiteral("12a")); },
         u", a chave da nota só pode conter números."},
        {"key of 43 digits", [&](Consulta& v) { v.campo(u"danfe").define(chave44.left(43)); },
         u", a chave da nota tem que ter 44 números."},
        {"key whose check digit does not match", [&](Consulta& v) { v.campo(u"danfe").define(chave44.left(43) + u'3'); },
         u", o dígito verificador da chave da nota não confere, verifique !!!"},
        {"invoice number held by another movement",
         [&](Consulta& v) {
             // The invoice is complete here, with a valid key, model, nature and emission date, so
             // that the save gets as far as comparing the number with the danfe row and that clash
             // is the message shown last.
             v.campo(u"danfe").define(chave44);
             v.campo(u"nf").define(QStringLiteral("12"));
             v.campo(u"modelo").define(QStringLiteral("55"));
             v.campo(u"natureza").define(QStringLiteral("5102"));
             v.campo(u"emissao").define(QStringLiteral("2024-01-02 10:00:00"));
         },
         u", este número de nota fiscal [00000012] já existe no documento [VN-00000099/24], no arquivo de danfe, "
         u"esse número não pode ser atribuído a essa movimentação !!!"},
    };
    for (const Caso& c : casos) {
        apresentador_.limpa();
        novaVenda();
        c.prepara(arq_->Venda);
        grava();
        EXPECT_EQ(contagem(QStringLiteral("venda")), 0) << c.nome;
        // the document being typed stays on screen, in edit, to be mended
        EXPECT_EQ(arq_->Venda.estado(), EstadoConsulta::Insercao) << c.nome;
        // This has to be an ASSERT: last() on an empty list is not allowed, so the test must stop
        // here when the save showed no message.
        ASSERT_FALSE(apresentador_.pedidos().isEmpty()) << c.nome;
        EXPECT_EQ(apresentador_.pedidos().last().texto, QStringLiteral("ANA") + QString::fromUtf16(c.mensagem)) << c.nome;
        // A refused save leaves the header in insertion, so it is cancelled before the next case
        // begins its own.
        arq_->Venda.cancela();
    }
    // mended, the same document is saved
    novaVenda();
    // Only the company is wrong. The refusal must keep the rest of what was typed, so the customer
    // is still JOSE below, and correcting the one field is enough for the second grava() to write
    // the row.
    arq_->Venda.campo(u"empresa").define(QStringLiteral("OUTRA"));
    grava();
    ASSERT_EQ(arq_->Venda.estado(), EstadoConsulta::Insercao);
    EXPECT_EQ(arq_->Venda.campo(u"cliente").comoTexto(), QStringLiteral("JOSE"));
    arq_->Venda.campo(u"empresa").define(QStringLiteral("LOJA"));
    grava();
    EXPECT_EQ(contagem(QStringLiteral("venda"), QStringLiteral(" where cliente='JOSE'")), 1);
    EXPECT_EQ(arq_->Venda.estado(), EstadoConsulta::Navegacao);
}

// A number the program's own NFC-e or NF-e took stands on the sale without
// a typed emission date (the issue stamps it): the sale saves; a number the
// person typed, or changed, still needs its date.
TEST_F(EstMovDbTeste, TheProgramsOwnInvoiceNumberNeedsNoTypedEmissionDate) {
    sql(QStringLiteral("create table natureza (recno int not null auto_increment primary key, codigo varchar(5))"));
    sql(QStringLiteral("insert into natureza (codigo) values ('5102')"));
    arq_->tipo().NaturezaVisivel = true;
    novaVenda();
    arq_->Venda.campo(u"natureza").define(QStringLiteral("5102"));
    grava();
    ASSERT_EQ(contagem(QStringLiteral("venda")), 1);
    // The sale saved once above serves all the cases. Its recno is kept because each case rewrites
    // that row by SQL and then has to find it again.
    const QString recno = arq_->RecnoGravado;
    const QString data = QStringLiteral("ANA, esta movimentação tem número de nota fiscal portanto é obrigatório definir a data "
                                        "de emissão, verifique !!!");
    // A case pairs what is stored on the row (marca) with what is on screen at the save (nf).
    // Whether the date is asked for depends on both, not on the number alone.
    struct Caso {
        const char* nome;
        const char* marca;  // what the program (or nobody) left on the sale
        const char* nf;     // the number on screen at the save
        bool pede;          // the date is asked for
    };
    // The mark tiponota='E' frees the stored number from the date. Typing 1 over 000001 still
    // counts as that number, since leading zeros do not matter, while 000002 is a new number and
    // asks for the date. In the last case the number on screen equals the stored one, but the mark
    // is empty, so the date is asked for.
    const Caso casos[] = {
        {"the NFC-e's number", "nf='000001', modelo='65', tiponota='E'", "000001", false},
        {"the same number as typed without zeros", "nf='000001', modelo='65', tiponota='E'", "1", false},
        {"another number typed over it", "nf='000001', modelo='65', tiponota='E'", "000002", true},
        {"a number typed by the person", "nf='000003', modelo='55', tiponota=''", "000003", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The row is changed directly in the table, with emissao set back to null, so the dataset
        // has to be refreshed and placed on the recno again before the edit. Otherwise the edit
        // could start from the values of the case before.
        sql(QStringLiteral("update venda set emissao=null, ") + QLatin1String(c.marca) + QStringLiteral(" where recno=") + recno);
        ASSERT_TRUE(arq_->Venda.atualiza());
        ASSERT_TRUE(arq_->Venda.localiza(QStringLiteral("recno"), recno));
        apresentador_.limpa();
        arq_->Venda.edita();
        arq_->Venda.campo(u"nf").define(QLatin1String(c.nf));
        // The case's own name is written as the observation, so reading it back proves that this
        // very save reached the table and not an earlier one.
        arq_->Venda.campo(u"observacao").define(QString::fromUtf8(c.nome));
        grava();
        const bool pediu = !apresentador_.pedidos().isEmpty() && apresentador_.pedidos().last().texto == data;
        EXPECT_EQ(pediu, c.pede) << apresentador_.textos().join(u'\n').toStdString();
        // The refused edit is still open and is dropped here, so that the next case can refresh
        // the dataset and start its own edit.
        if (c.pede) {
            arq_->Venda.cancela();
        } else {
            EXPECT_EQ(arq_->Venda.estado(), EstadoConsulta::Navegacao);
            EXPECT_EQ(valor(QStringLiteral("select observacao from venda where recno=") + recno), QString::fromUtf8(c.nome));
        }
    }
}

// The customer's credit refused at the save of a document whose lines grew
// it: the line and the header being typed are dropped, nothing is written,
// and the items take the focus; within the limit the same save is written.
TEST_F(EstMovDbTeste, ACreditRefusalAtTheSaveDropsTheLineAndTheHeaderAndGoesToTheItems) {
    // The amounts are picked around the limits. The open receivable of 80 and the stored total of
    // 10 make 90, within 100; once the lines bring the document to 40 the sum is 120, which passes
    // the limit of 100 and stays under 200.
    ConfigGlobal.VendaClientePadrao = QStringLiteral("JOSE");
    sql(QStringLiteral("insert into recpag (Documento, Empresa, Cliente, tipo, valorprevisto, datavencimento)"
                       " values ('VN-9-F01','LOJA','JOSE','2',80, curdate() + interval 10 day)"));
    sql(QStringLiteral("insert into venda (empresa,numero,maquina,tipo,cliente,data,total) values"
                       " ('LOJA','VN-1','a3','1','JOSE',curdate(),10)"));
    sql(QStringLiteral("insert into vendadet (empresa,numero,codigo,descricao,qtde,precovenda,total,tipo) values"
                       " ('LOJA','VN-1','P1','P 1',1,10,10,'1'),('LOJA','VN-1','P2','P 2',1,30,30,'1')"));
    tipo(u"Venda");
    // Both focus callbacks write to the same list, so comparing the whole list also catches a move
    // to the header or a second move to the items.
    QStringList focos;
    arq_->tela.VaiParaItens = [&focos] { focos << QStringLiteral("itens"); };
    arq_->tela.SelecionaColunaCabecalho = [&focos](const QString& c) { focos << QStringLiteral("cabecalho:") + c; };
    // The order matters because both cases use the same stored sale: the refusal comes first and
    // must leave the total at 10, and only then does the accepted save raise it to 40.
    const struct {
        double limite;
        bool recusa;
    } casos[] = {{100, true}, {200, false}};
    for (const auto& c : casos) {
        sql(QStringLiteral("update cliente set limitecredito=%1 where fantasia='JOSE'").arg(c.limite));
        apresentador_.limpa();
        focos.clear();
        ASSERT_TRUE(arq_->Venda.localiza(QStringLiteral("numero"), QStringLiteral("VN-1")));
        abreLinhas();
        arq_->Venda.edita();
        ASSERT_EQ(arq_->Venda.estado(), EstadoConsulta::Edicao) << apresentador_.textos().join(u'|').toStdString();
        // The line is put in edit as well as the header, because the refusal has to drop both.
        // With only the header open, the check on the line's state below would prove nothing.
        arq_->DetalheAtivo->edita();
        // The lines grew the document from 10 to 40.
        arq_->Venda.campo(u"total").defineReal(40);
        grava();
        EXPECT_EQ(apresentador_.algumContem(QStringLiteral("este cliente está com limite de crédito estourado")), c.recusa)
            << c.limite;
        EXPECT_EQ(arq_->Venda.estado(), EstadoConsulta::Navegacao) << c.limite;
        if (c.recusa) EXPECT_EQ(arq_->DetalheAtivo->estado(), EstadoConsulta::Navegacao);
        EXPECT_EQ(focos, c.recusa ? QStringList{QStringLiteral("itens")} : QStringList()) << c.limite;
        // round() brings the total to a whole number, so the text compared does not depend on how
        // many decimals the column has.
        EXPECT_EQ(valor(QStringLiteral("select round(total) from venda")), c.recusa ? QStringLiteral("10") : QStringLiteral("40"))
            << c.limite;
        // The line's state is not asserted for the accepted save, so a line still open is
        // cancelled here, before the next use of the dataset.
        if (arq_->DetalheAtivo->estado() != EstadoConsulta::Navegacao) arq_->DetalheAtivo->cancela();
    }
}

// The same unregistered customer and the same answer NAO are tried under both settings. With
// clientevendaobrigacadastro off the sale is written and the log gets a warning; with it on the
// sale is refused.
TEST_F(EstMovDbTeste, AnUnregisteredCustomerAnsweredNoIsSavedWithAWarningInTheLog) {
    novaVenda(QStringLiteral("RITA"));
    // The answer is queued before grava() because the question comes up inside the save.
    apresentador_.responde(QStringLiteral("NAO"));
    grava();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(", Cliente [RITA] não encontrado. Deseja cadastra-lo ")))
        << apresentador_.textos().join(u'\n').toStdString();
    EXPECT_EQ(contagem(QStringLiteral("venda")), 1);
    EXPECT_TRUE(operacoesLog().contains(QStringLiteral("aviso")));

    ConfigGlobal.clientevendaobrigacadastro = true;
    novaVenda(QStringLiteral("RITA"));
    apresentador_.responde(QStringLiteral("NAO"));
    grava();
    // The count stays at 1, which is the sale from the first half: the second one was not written.
    EXPECT_EQ(contagem(QStringLiteral("venda")), 1);
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(", cadastro do cliente é obrigatório")));
}

TEST_F(EstMovDbTeste, ADateInAnotherYearDeclinedWritesNothing) {
    novaVenda();
    // A fixed past year differs from the current one whenever the test is run, so the question is
    // certain to be due.
    arq_->Venda.campo(u"data").define(QStringLiteral("2001-03-04"));
    apresentador_.responde(QStringLiteral("NAO"));
    grava();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(", o ano da data está diferente do ano atual. Confirma ?")));
    EXPECT_EQ(contagem(QStringLiteral("venda")), 0);
    // The number was taken before the question: it stays used.
    EXPECT_TRUE(operacoesLog().contains(QStringLiteral("inclusão vn-00000001/") + yy()));
}

// The new number's log row waits for the save's own row of the inclusion and
// goes with it, first, in one statement when the unit ends (a save that
// ends before its unit still leaves it: see the declined year above).
TEST_F(EstMovDbTeste, TheNewNumbersLogRowGoesWithTheInclusionsRow) {
    QStringList enviados;
    // The observer sees the statements sent on this link. simplified() folds runs of white space,
    // so the searches below do not depend on how the SQL is laid out.
    rede().setObservador([&](const QString& s) { enviados << s.simplified(); });
    novaVenda();
    grava();
    // The observer is removed before the test's own queries, which must not be recorded. The
    // lambda also refers to the local list, so it must not outlive this test.
    rede().setObservador({});
    ASSERT_EQ(contagem(QStringLiteral("venda")), 1);
    const QStringList log = operacoesLog();
    // The position matters as well as the presence: the row right after the number's must be the
    // inclusion's. value(i + 1) gives an empty string past the end, so a missing row fails the
    // comparison without reading out of range.
    const qsizetype i = log.indexOf(QStringLiteral("inclusão vn-00000001/") + yy());
    ASSERT_GE(i, 0) << log.join(u'|').toStdString();
    EXPECT_EQ(log.value(i + 1), QStringLiteral("inclusão de movimento"));
    // The pattern is anchored at the start, so it counts statements and not rows: two log rows and
    // a single insert mean that both went together.
    EXPECT_EQ(enviados.filter(QRegularExpression(QStringLiteral("^insert into lg"), QRegularExpression::CaseInsensitiveOption)).size(), 1)
        << enviados.join(u'\n').toStdString();
}

TEST_F(EstMovDbTeste, TheSameNumberFromAnotherWorkstationIsADuplicate) {
    const QString numero = QStringLiteral("VN-00000005/") + yy();
    sql(QStringLiteral("insert into venda (empresa, Numero, tipo, maquina, cliente) values ('LOJA', '%1', '1', 'b1', 'JOSE')")
            .arg(numero));
    novaVenda();
    grava();
    arq_->Venda.localiza(QStringLiteral("maquina"), QStringLiteral("a3"));
    // Two sales are in the table now. The test stops unless the current row is this workstation's,
    // since otherwise the edit below would change the b1 row, which already has that number.
    ASSERT_EQ(arq_->Venda.campo(u"maquina").comoTexto(), QStringLiteral("a3"));
    arq_->Venda.edita();
    // define() sets the value from the program's side. Typing goes through defineTexto(), which
    // refuses this column, as GreyColumnsRefuseTyping shows.
    arq_->Venda.campo(u"Numero").define(numero);
    grava();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(", já existe um lançamento com esse número e empresa, impossível duplicar !!!")));
    // The single row with this number is the one inserted for b1 above. A second one would mean
    // that the change was written in spite of the message.
    EXPECT_EQ(contagem(QStringLiteral("venda"), QStringLiteral(" where Numero='") + numero + u'\''), 1);
}

// A new header comes back from its own insert: no read of the row or of
// LAST_INSERT_ID after it, and no dating of lines its fresh number cannot
// have.  A change still dates the lines it carries.
TEST_F(EstMovDbTeste, ANewHeaderIsNotReadBackAndAChangeDatesItsLines) {
    QStringList enviados;
    rede().setObservador([&](const QString& s) { enviados << s.simplified(); });
    novaVenda();
    grava();
    rede().setObservador({});
    const QString numero = QStringLiteral("VN-00000001/") + yy();
    ASSERT_EQ(arq_->Venda.campo(u"Numero").comoTexto(), numero);
    // Three statements must be absent from the first save: the request for the new id, the read of
    // the row by its recno, and the update of lines. The search ignores case because the SQL may
    // be written either way.
    for (const QString& s : enviados) {
        EXPECT_FALSE(s.contains(QLatin1String("LAST_INSERT_ID()"), Qt::CaseInsensitive)) << qPrintable(s);
        EXPECT_FALSE(s.contains(QLatin1String(" from venda where recno="), Qt::CaseInsensitive)) << qPrintable(s);
        EXPECT_FALSE(s.startsWith(QLatin1String("update vendadet"), Qt::CaseInsensitive)) << qPrintable(s);
    }
    // What the after-save work took from the insert's answer.
    EXPECT_EQ(arq_->tipo().MovimentosIncluidos, QStringLiteral("venda.recno='") + arq_->RecnoGravado + u'\'');
    // The recno the module took from the insert is compared with the one in the table. This read
    // comes after the observer is off, so it is not taken for one of the save's.
    EXPECT_EQ(valor(QStringLiteral("select recno from venda where Numero='") + numero + u'\''), arq_->RecnoGravado);
    EXPECT_EQ(UltimaSerie, QStringLiteral("2"));

    // The line is put in without naming Data, so the date expected below has to come from the save
    // of the header's change.
    sql(QStringLiteral("insert into vendadet (numero, empresa, codigo, qtde) values ('%1', 'LOJA', 'P1', 1)").arg(numero));
    arq_->Venda.edita();
    arq_->Venda.campo(u"observacao").define(QStringLiteral("Entregar amanhã"));
    grava();
    EXPECT_EQ(valor(QStringLiteral("select date_format(Data, '%Y-%m-%d') from vendadet where numero='") + numero + u'\''),
              QDate::currentDate().toString(Qt::ISODate));
}

// A new sale asks its company group and its customer once: the save's
// look-up of the company's id and its check that the customer exists, the
// first line's price level and the empty list of the lines take what the
// entry read and the save wrote, and come out as reads would.  A write on
// the link in between, or another document on screen, has them read again.
TEST_F(EstMovDbTeste, ANewSaleAsksItsCompanyCustomerAndLinesOnce) {
    sql(QStringLiteral("update cliente set preco='3' where fantasia='JOSE'"));
    // Headless, without the company chooser: the group list is read by the
    // rule itself.
    EscolheEmpresaGancho = nullptr;
    // The recorded statements are turned to lower case, so the table name searched in them must be
    // in lower case too.
    const QString grupo = TabelaTempEmpresaV.toLower();
    // The lines' columns as a read of the table gives them, kept by it.
    arq_->AbreLinhas(arq_->VendaDet, QStringLiteral("select * from vendadet limit 0,0"));
    const std::vector<DefinicaoCampo> lidas = arq_->VendaDet.definicoes();
    ASSERT_FALSE(lidas.empty());
    // The group list lives on a link of its own, Tmp, which has to be open before the test can
    // write to it or watch it.
    ASSERT_TRUE(ConectaSeNecessario(proceda().Tmp));
    // The counts are taken in two stretches: the group and customer reads during the save, the
    // line and price reads when the lines are opened and the first one is begun. antesDeGravar and
    // depoisDeGravar are the disturbances slipped in just before each stretch; an empty one does
    // nothing.
    struct Caso {
        const char* nome;
        std::function<void()> antesDeGravar;
        int leiturasGrupo, leiturasCliente;  // by the save
        const char* idEmpresa;
        std::function<void()> depoisDeGravar;
        int leiturasLinhas, leiturasPreco;  // by the list's opening and the first line
        const char* preco;
    };
    // This gives back a function that runs later, inside the case. The write goes out on the
    // module's own link, which is what must make it give up the values it kept.
    const auto naRede = [this](const char* s) { return [this, s] { ASSERT_TRUE(rede().executa(QLatin1String(s))); }; };
    // A write affects only what its link serves. Changing the customer before the save costs one
    // customer read there and one price read later, which brings 4, while the group is not read
    // again. Changing the group list costs one group read, which brings id 8, and leaves the
    // customer alone. In the last case the price is still 3 but has to be read again, because the
    // document on screen is another one.
    const Caso casos[] = {
        {"nothing written", {}, 0, 0, "7", {}, 0, 0, "3"},
        {"the customer written on the link", naRede("update cliente set preco='4' where fantasia='JOSE'"), 0, 1, "7", {}, 0, 1,
         "4"},
        {"the group list written on its link",
         [this] { ASSERT_TRUE(proceda().Tmp.executa(QStringLiteral("update ") + TabelaTempEmpresaV + QStringLiteral(" set id_empresa=8"))); },
         1, 0, "8", {}, 0, 0, "3"},
        {"a write after the save", {}, 0, 0, "7", naRede("update cliente set preco='5' where fantasia='JOSE'"), 1, 1, "5"},
        {"another document on screen", {}, 0, 0, "7", [this] { arq_->Venda.primeiro(); }, 1, 1, "3"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The case before may have left another price or company id, so both rows are put back
        // before this case's entry reads them.
        ASSERT_TRUE(rede().executa(QStringLiteral("update cliente set preco='3' where fantasia='JOSE'")));
        ASSERT_TRUE(proceda().Tmp.executa(QStringLiteral("update ") + TabelaTempEmpresaV + QStringLiteral(" set id_empresa=7")));
        // The price kept from the case before is cleared together with the mark of whose price it
        // was, so the value checked at the end belongs to this case.
        proceda().PrecoCliente.clear();
        arq_->PrecoClienteLidoPara.clear();
        QStringList enviados;
        const auto observa = [&](const QString& s) { enviados << s.simplified().toLower(); };
        rede().setObservador(observa);
        proceda().Tmp.setObservador(observa);
        const auto leituras = [&](const QString& trecho) {
            return int(enviados.filter(trecho).size());
        };
        novaVenda();
        if (c.antesDeGravar) c.antesDeGravar();
        // What the entry itself read is thrown away here, so the counts below cover only the save.
        enviados.clear();
        grava();
        EXPECT_EQ(leituras(QStringLiteral("from ") + grupo), c.leiturasGrupo) << enviados.join(u'\n').toStdString();
        EXPECT_EQ(leituras(QStringLiteral("select fantasia from cliente where")), c.leiturasCliente) << enviados.join(u'\n').toStdString();
        ASSERT_EQ(arq_->Venda.estado(), EstadoConsulta::Navegacao) << apresentador_.textos().join(u'\n').toStdString();
        // The number is taken before depoisDeGravar runs, because one case moves the cursor to
        // another document there. The screen's document is read again below into doc.
        const QString numero = arq_->Venda.campo(u"Numero").comoTexto();
        EXPECT_EQ(valor(QStringLiteral("select id_empresa from venda where Numero='") + numero + u'\''), QLatin1String(c.idEmpresa));
        if (c.depoisDeGravar) c.depoisDeGravar();
        // As the screen follows its list's cursor.
        arq_->ScrollVenda();
        const QString doc = arq_->Venda.campo(u"Numero").comoTexto();
        enviados.clear();
        arq_->AbreLinhas(arq_->VendaDet, MontaDetalhe(arq_->tipo(), QStringLiteral("LOJA"), doc, QStringLiteral("Codigo")));
        EXPECT_EQ(leituras(QStringLiteral("from vendadet")), c.leiturasLinhas) << enviados.join(u'\n').toStdString();
        EXPECT_TRUE(arq_->VendaDet.ativo());
        // The count is compared with a real read, so a list opened without asking the server must
        // still report the right number of lines.
        EXPECT_EQ(arq_->VendaDet.totalRegistros(),
                  valor(QStringLiteral("select count(*) from vendadet where numero='") + doc + u'\'').toInt());
        ASSERT_EQ(arq_->VendaDet.definicoes().size(), lidas.size());
        // Each column's definition must match the one kept from a real read, including its source
        // table and database. The sizes were asserted just before, because the loop uses the same
        // index in both lists.
        for (size_t i = 0; i < lidas.size(); ++i) {
            const DefinicaoCampo& a = arq_->VendaDet.definicoes()[i];
            const DefinicaoCampo& b = lidas[i];
            EXPECT_TRUE(a.nome == b.nome && a.tipo == b.tipo && a.tamanho == b.tamanho && a.casasDecimais == b.casasDecimais &&
                        a.calculado == b.calculado && a.encoberto == b.encoberto && a.colunaOrigem == b.colunaOrigem &&
                        a.tabelaOrigem == b.tabelaOrigem && a.bancoOrigem == b.bancoOrigem)
                << b.nome.toStdString();
        }
        enviados.clear();
        // Beginning a line may end in a silent abort. It is swallowed because the matter here is
        // the customer's price, which is checked right after.
        try {
            arq_->VendaDet.anexa();
        } catch (const AbortoSilencioso&) {
        }
        EXPECT_EQ(leituras(QStringLiteral("select preco from cliente")), c.leiturasPreco) << enviados.join(u'\n').toStdString();
        EXPECT_EQ(proceda().PrecoCliente, QLatin1String(c.preco));
        arq_->VendaDet.cancela();
        // The observers hold a reference to this round's list, so both are removed before the list
        // goes out of scope.
        rede().setObservador({});
        proceda().Tmp.setObservador({});
    }
}

// The program's company chooser answers a group of one company without
// showing itself: the sale's own read of the group answers it then, and the
// chooser is asked only where there is a choice to make.
TEST_F(EstMovDbTeste, TheCompanyChooserIsAskedOnlyWhenTheGroupHasSeveral) {
    const QString grupo = TabelaTempEmpresaV.toLower();
    ASSERT_TRUE(ConectaSeNecessario(proceda().Tmp));
    int perguntas = 0;
    // The hook stands in for the chooser's window: it counts how often it is called and always
    // answers LOJA.
    EscolheEmpresaGancho = [&perguntas](const QString&, const QString&, const QString&, const QString&, const QString&) {
        ++perguntas;
        return QStringLiteral("LOJA");
    };
    struct Caso {
        const char* nome;
        bool filial;
        int perguntas, leituras;  // of the chooser; of the group list, from the new sale to its save
    };
    // With one company, the single read of the group answers the sale and nobody is asked. With
    // two, the chooser is called once and the list is read twice between the new sale and its
    // save.
    const Caso casos[] = {
        {"one company", false, 0, 1},
        {"two companies", true, 1, 2},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The second company is added only for its case and stays in the list until the delete
        // after the loop, so the case with one company has to run first.
        if (c.filial)
            ASSERT_TRUE(proceda().Tmp.executa(QStringLiteral("insert into ") + TabelaTempEmpresaV +
                                              QStringLiteral(" (descricao,id_empresa) values ('FILIAL','9')")));
        perguntas = 0;
        QStringList enviados;
        proceda().Tmp.setObservador([&](const QString& s) { enviados << s.simplified().toLower(); });
        novaVenda();
        grava();
        proceda().Tmp.setObservador({});
        EXPECT_EQ(perguntas, c.perguntas);
        EXPECT_EQ(int(enviados.filter(QStringLiteral("from ") + grupo).size()), c.leituras) << enviados.join(u'\n').toStdString();
        ASSERT_EQ(arq_->Venda.estado(), EstadoConsulta::Navegacao) << apresentador_.textos().join(u'\n').toStdString();
        EXPECT_EQ(arq_->Venda.campo(u"empresa").comoTexto(), QLatin1String("LOJA"));
        // Id 7 must be stored in both cases. With FILIAL in the list, an id of 9 would mean that
        // the company was not matched by the chosen name.
        EXPECT_EQ(valor(QStringLiteral("select id_empresa from venda where Numero='") + arq_->Venda.campo(u"Numero").comoTexto() + u'\''),
                  QLatin1String("7"));
    }
    ASSERT_TRUE(proceda().Tmp.executa(QStringLiteral("delete from ") + TabelaTempEmpresaV + QStringLiteral(" where descricao='FILIAL'")));
    // The hook refers to the local counter perguntas, so it is taken away before the test returns.
    EscolheEmpresaGancho = nullptr;
}

TEST_F(EstMovDbTeste, AnObservationWithQuotesAndSqlIsStoredExactly) {
    // The text holds a quote, a backslash, double quotes, a semicolon and a comment mark, each of
    // which would change or cut a statement if it were not escaped. It goes through both the
    // insert and the update, and must come back the same from each.
    const QString texto = QStringLiteral("O'Brien \\ \"x\"; drop table venda; --");
    novaVenda();
    arq_->Venda.campo(u"observacao").define(texto);
    grava();
    EXPECT_EQ(valor(QStringLiteral("select observacao from venda")), texto);
    arq_->Venda.edita();
    arq_->Venda.campo(u"observacao").define(texto + texto);
    grava();
    EXPECT_EQ(valor(QStringLiteral("select observacao from venda")), texto + texto);
    EXPECT_EQ(arq_->Venda.campo(u"observacao").comoTexto(), texto + texto);
}

TEST_F(EstMovDbTeste, GreyColumnsRefuseTyping) {
    novaVenda();
    // defineTexto() stands for the user's typing and is subject to the grey columns. The field
    // stays empty because the number is given at the save.
    arq_->Venda.campo(u"Numero").defineTexto(QStringLiteral("XX"));
    EXPECT_EQ(arq_->Venda.campo(u"Numero").comoTexto(), QString());
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("ANA os Campos em Cinza não podem ser Alterados !!!")));
    arq_->Venda.cancela();
}

// The emission time is grey without its right (read when the module is made);
// a column filled from its pick list takes only what the list holds.
TEST_F(EstMovDbTeste, TheEmissionTimeNeedsItsRightAndPickListColumnsTakeOnlyTheirItems) {
    novaVenda();
    arq_->Venda.campo(u"emissao").defineTexto(QStringLiteral("01/02/2024 10:00"));
    EXPECT_TRUE(arq_->Venda.campo(u"emissao").comoTexto().isEmpty());
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("os Campos em Cinza não podem ser Alterados")));
    arq_->Venda.cancela();
    proceda().ListaDireitos << QStringLiteral("movimentoemissaoalterar");
    // Adding the right to the list does not change a module that already exists, so a new one is
    // made. It starts without a document kind, hence the call to tipo() again.
    arq_ = std::make_unique<TEstoqueArq>();
    tipo(u"Venda");
    novaVenda();
    arq_->Venda.campo(u"emissao").defineTexto(QStringLiteral("01/02/2024 10:00"));
    // The typed date is read as day, month and year: 01/02/2024 is the first of February.
    EXPECT_EQ(arq_->Venda.campo(u"emissao").comoDataHora(), QDateTime(QDate(2024, 2, 1), QTime(10, 0)));

    arq_->tela.ListaColuna = [](bool cabecalho, const QString& coluna) {
        return cabecalho && coluna.compare(u"tipoemissaonota", Qt::CaseInsensitive) == 0
                   ? QStringList{QStringLiteral("P"), QStringLiteral("T")}
                   : QStringList();
    };
    // The expected results are those of looking for the typed text, ignoring case, in the items
    // joined together. P and T make "PT", so p, T and PT are found there, while X and TP are not.
    struct Caso {
        const char* digitado;
        bool aceito;
    } const casos[] = {{"p", true}, {"T", true}, {"X", false}, {"PT", true}, {"TP", false}};
    for (const Caso& c : casos) {
        // The column starts from P each time, so a refused text shows as P left in place, and an
        // accepted one shows exactly as typed, even in lower case.
        arq_->Venda.campo(u"tipoemissaonota").define(QStringLiteral("P"));
        apresentador_.limpa();
        try {
            arq_->Venda.campo(u"tipoemissaonota").defineTexto(QLatin1String(c.digitado));
        } catch (const AbortoSilencioso&) {
        }
        EXPECT_EQ(arq_->Venda.campo(u"tipoemissaonota").comoTexto(), c.aceito ? QLatin1String(c.digitado) : QLatin1String("P"))
            << c.digitado;
        EXPECT_EQ(apresentador_.algumContem(QStringLiteral("] está incorreto, esse campo só pode ser alterado clicando e "
                                                          "escolhendo entre as opções disponíveis !!!")),
                  !c.aceito)
            << c.digitado;
    }
    arq_->Venda.cancela();
}

// With the screen's guard on, a document comes only from its include
// command, or into an empty list while "Incluir" is on.
TEST_F(EstMovDbTeste, TheInsertGuardLetsOnlyTheIncludeCommandsThrough) {
    bool incluir = true;
    arq_->tela.IncluirDisponivel = [&incluir] { return incluir; };
    // tenta() tells whether an insertion really began and cancels it when it did, so one try never
    // leaves a document open for the next. The guard's silent abort counts as a refusal.
    const auto tenta = [&](Consulta& c) {
        try {
            c.anexa();
        } catch (const AbortoSilencioso&) {
        }
        const bool inserindo = c.estado() == EstadoConsulta::Insercao;
        if (inserindo) c.cancela();
        return inserindo;
    };
    incluir = false;
    EXPECT_FALSE(tenta(arq_->Venda)) << "empty list, include off";
    incluir = true;
    EXPECT_TRUE(tenta(arq_->Venda)) << "empty list, include on";
    novaVenda();
    grava();
    ASSERT_EQ(contagem(QStringLiteral("venda")), 1);
    apresentador_.limpa();
    EXPECT_FALSE(tenta(arq_->Venda)) << "past the last row";
    // The refusal must be silent: running past the last row is ordinary movement through the list
    // and should not bring up a message.
    EXPECT_TRUE(apresentador_.textos().isEmpty());
    {
        // The permission lasts as long as this object. The inner block ends it, and the same
        // attempt right after the block is refused again.
        LiberaInclusao liberada(*arq_);
        EXPECT_TRUE(tenta(arq_->Venda));
    }
    EXPECT_FALSE(tenta(arq_->Venda));
    // The lines' status panel clears on a scroll.
    QString status = QStringLiteral("x");
    // The status starts as "x", so finding it empty later proves that the scroll called this
    // function with an empty text.
    arq_->tela.Status = [&status](const QString& t) { status = t; };
    // Two lines are needed so that proximo() has a row to move to.
    sql(QStringLiteral("insert into vendadet (empresa, numero, codigo, descricao, qtde) values ('LOJA', ") +
        Aspas(arq_->Venda.campo(u"Numero").comoTexto()) + QStringLiteral(", '1', 'P 1', 1), ('LOJA', ") +
        Aspas(arq_->Venda.campo(u"Numero").comoTexto()) + QStringLiteral(", '2', 'P 2', 1)"));
    abreLinhas();
    arq_->VendaDet.proximo();
    EXPECT_TRUE(status.isEmpty());
}

// ---- deletion --------------------------------------------------------------------------------

namespace {

class ExclusaoTeste : public EstMovDbTeste {
protected:
    // A sale of 2 x P1 and 3 x P2 with two open receivables and their cash rows.
    QString documento(const char* tipoCodigo, const QString& numero, const QString& pago = QString()) {
        // The header, lines and receivables are written by SQL and not through the module, so a
        // deletion test starts from known rows without depending on the save.
        sql(QStringLiteral("insert into venda (empresa, Numero, tipo, cliente, data, maquina) values"
                           " ('LOJA','%1','%2','JOSE',curdate(),'a3')").arg(numero, QLatin1String(tipoCodigo)));
        for (const auto& [codigo, qtde] : {std::pair{"P1", 2}, std::pair{"P2", 3}})
            sql(QStringLiteral("insert into vendadet (empresa, numero, tipo, codigo, descricao, qtde) values"
                               " ('LOJA','%1','%2','%3','P %3',%4)")
                    .arg(numero, QLatin1String(tipoCodigo), QLatin1String(codigo), QString::number(qtde)));
        // The receivables are named after the document, with -F01 worth 25 and -F02 worth 50, and
        // each has a cash row of the same name. A payment date, when given, goes only to the
        // second, so one instalment is paid and the other is open.
        for (int i = 1; i <= 2; ++i) {
            const QString doc = numero + QStringLiteral("-F0") + QString::number(i);
            sql(QStringLiteral("insert into recpag (Documento, Empresa, Cliente, tipo, valorprevisto, datapagamento)"
                               " values ('%1','LOJA','JOSE','2',%2,%3)")
                    .arg(doc, QString::number(25 * i), i == 2 && !pago.isEmpty() ? Aspas(pago) : QStringLiteral("null")));
            sql(QStringLiteral("insert into caixa (Documento, Empresa) values ('%1','LOJA')").arg(doc));
        }
        // The kind on screen must agree with the code stored in the row, so its name is looked up
        // from that code and passed on as the UTF-16 text that tipo() takes.
        tipo(reinterpret_cast<const char16_t*>(TipoPorCodigo(QLatin1String(tipoCodigo))->nome.utf16()));
        // The deletion works on the current document, so the dataset is placed on the new header
        // and its lines are opened before the test goes on.
        arq_->Venda.localiza(QStringLiteral("Numero"), numero);
        abreLinhas();
        return numero;
    }
    // The balances are those left after the sale. Giving back 2 of P1 and 3 of P2 brings 8 and 7
    // to 10 each, and a deletion that changed nothing leaves them at 8 and 7.
    void SetUp() override {
        EstMovDbTeste::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so it has
        // to be checked here before the tables are used.
        if (IsSkipped() || HasFatalFailure()) return;
        produto(QStringLiteral("P1"), 8);
        produto(QStringLiteral("P2"), 7);
    }
};

// A document with payments: a user without `VendaMudaVendaPaga` may start an
// edit only on the column a right frees, and may write only that column.
TEST_F(ExclusaoTeste, APaidDocumentChangesOnlyTheColumnTheRightsFree) {
    documento("1", QStringLiteral("VN-00000001/24"));
    // The document's receivables are loaded first; TemFinanceiro() must then be true, or the
    // refusals below would not be due at all.
    arq_->Debitos();
    ASSERT_TRUE(arq_->TemFinanceiro());
    QString coluna = QStringLiteral("cliente");
    // The function reads coluna by reference, so assigning to the variable later moves the
    // header's current column without setting the hook again.
    arq_->tela.ColunaCabecalho = [&] { return coluna; };
    const QString recusa = QStringLiteral("ANA não é possível alterar valores de um movimento que já tenha pagamentos "
                                          "associados a ele, para tal é necessário excluir todos os pagamentos referentes a "
                                          "[VN-00000001/24] no Módulo Financeiro.");
    const auto edita = [&] {
        try {
            arq_->Venda.edita();
            return true;
        } catch (const AbortoSilencioso&) {
            return false;
        }
    };
    // This right frees the object's column, placa, and nothing else. An edit started on the
    // customer is refused at once; one started on placa goes ahead, and the save then looks at
    // what was really changed.
    proceda().ListaDireitos = QStringList{QStringLiteral("movimentoobjetoaltera")};
    EXPECT_FALSE(edita());
    EXPECT_EQ(apresentador_.pedidos().last().texto, recusa);
    EXPECT_EQ(arq_->Venda.estado(), EstadoConsulta::Navegacao);
    // on the object the edit starts; the customer typed after it is refused at the save
    coluna = QStringLiteral("placa");
    ASSERT_TRUE(edita());
    arq_->Venda.campo(u"placa").define(QStringLiteral("OBJ-7"));
    arq_->Venda.campo(u"cliente").define(QStringLiteral("MARIA"));
    apresentador_.limpa();
    grava();
    EXPECT_EQ(apresentador_.pedidos().last().texto, recusa);
    EXPECT_EQ(arq_->Venda.estado(), EstadoConsulta::Edicao);
    // Nothing was written, not even the permitted placa. coalesce keeps its place in the text,
    // because concat_ws would drop a null and the separator with it.
    EXPECT_EQ(valor(QStringLiteral("select concat_ws('|',cliente,coalesce(placa,'')) from venda")), QStringLiteral("JOSE|"));
    EXPECT_EQ(contagem(QStringLiteral("recpag"), QStringLiteral(" where cliente='JOSE'")), 2);
    // Typing the stored customer back is enough for the same edit to be saved, so the save refuses
    // a changed value and not the mere fact that the column was touched.
    arq_->Venda.campo(u"cliente").define(QStringLiteral("JOSE"));
    grava();
    EXPECT_EQ(valor(QStringLiteral("select concat_ws('|',cliente,placa) from venda")), QStringLiteral("JOSE|OBJ-7"));
    // the observation of a sale is free with `vendaalteralivre` only
    coluna = QStringLiteral("observacao");
    EXPECT_FALSE(edita());
    proceda().ListaDireitos << QStringLiteral("vendaalteralivre");
    EXPECT_TRUE(edita());
    arq_->Venda.cancela();
    // The hook refers to the local variable coluna, so it is removed before the test ends.
    arq_->tela.ColunaCabecalho = nullptr;
}

TEST_F(ExclusaoTeste, APaidInstalmentRefusesTheDeletion) {
    // Only the second instalment is paid, and one paid instalment is enough to keep the header,
    // the lines and both receivables.
    documento("1", QStringLiteral("VN-00000001/24"), QStringLiteral("2024-02-01"));
    apaga();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(" não é possível excluir este movimento pois existe lançamento já realizado")));
    EXPECT_EQ(contagem(QStringLiteral("venda")), 1);
    EXPECT_EQ(contagem(QStringLiteral("vendadet")), 2);
    EXPECT_EQ(contagem(QStringLiteral("recpag")), 2);
}

TEST_F(ExclusaoTeste, ConfirmedDeletionRemovesFinanceCashAndLinesAndReturnsStock) {
    const QString numero = documento("1", QStringLiteral("VN-00000001/24"));
    apresentador_.responde(QStringLiteral("SIM"));
    apaga();
    ASSERT_FALSE(apresentador_.pedidos().isEmpty());
    // The first request is the confirmation. It must list each receivable with its value in the
    // local form, with a decimal comma and padding on the left.
    const QString pergunta = apresentador_.pedidos().first().texto;
    EXPECT_TRUE(pergunta.contains(QStringLiteral(" ( Documento:VN-00000001/24-F01 Valor:      25,00 ) "
                                                 " ( Documento:VN-00000001/24-F02 Valor:      50,00 ) ")))
        << pergunta.toStdString();
    EXPECT_EQ(apresentador_.pedidos().first().titulo, QStringLiteral("Operação Perigosa"));
    // The release is recorded as its title and the right asked for. Comparing the whole list also
    // proves that it was asked exactly once.
    EXPECT_EQ(liberacoes_, QStringList{QStringLiteral("Exclusão de Movimento|vendaexcluir")});
    EXPECT_EQ(contagem(QStringLiteral("venda")), 0);
    EXPECT_EQ(contagem(QStringLiteral("vendadet"), QStringLiteral(" where numero='") + numero + u'\''), 0);
    EXPECT_EQ(contagem(QStringLiteral("recpag")), 0);
    EXPECT_EQ(contagem(QStringLiteral("caixa")), 0);
    // The stock sold comes back: 8 + 2 for P1 and 7 + 3 for P2.
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("P1")), 10);
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("P2")), 10);
    // The removed lines are kept in one cancelled-items document.
    EXPECT_EQ(banco().consulta(QStringLiteral("select distinct concat(left(numero,3), tipo) from vendadet")),
              QStringList{QStringLiteral("CV-C")});
}

TEST_F(ExclusaoTeste, DeclinedConfirmationChangesNothing) {
    documento("1", QStringLiteral("VN-00000001/24"));
    apresentador_.responde(QStringLiteral("NAO"));
    apaga();
    EXPECT_EQ(contagem(QStringLiteral("venda")), 1);
    EXPECT_EQ(contagem(QStringLiteral("recpag")), 2);
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("P1")), 8);
}

TEST_F(ExclusaoTeste, AConsignmentSaleKeepsItsFinanceAndCashRows) {
    // Kind A differs from an ordinary sale in two ways: its receivables and cash rows stay, and
    // its lines are not kept in a cancelled-items document, so vendadet ends up empty. The stock
    // still comes back, 8 + 2 = 10.
    const QString numero = documento("A", QStringLiteral("VC-00000001/24"));
    apresentador_.responde(QStringLiteral("SIM"));
    apaga();
    EXPECT_EQ(contagem(QStringLiteral("venda")), 0);
    EXPECT_EQ(contagem(QStringLiteral("vendadet")), 0);
    EXPECT_EQ(contagem(QStringLiteral("recpag")), 2);
    EXPECT_EQ(contagem(QStringLiteral("caixa")), 2);
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("P1")), 10);
    Q_UNUSED(numero);
}

TEST_F(ExclusaoTeste, AFailureHalfWayLeavesTheDocumentWhole) {
    documento("1", QStringLiteral("VN-00000001/24"));
    // The header can no longer be deleted: everything before it must come back.
    sql(QStringLiteral("create trigger guarda before delete on venda for each row signal sqlstate '45000'"
                       " set message_text='bloqueado'"));
    // The trigger makes the server raise an error at the delete of the header, so the user has
    // confirmed and the deletion fails by itself, not by a refusal made beforehand.
    apresentador_.responde(QStringLiteral("SIM"));
    apaga();
    EXPECT_EQ(contagem(QStringLiteral("venda")), 1);
    EXPECT_EQ(contagem(QStringLiteral("vendadet")), 2);
    EXPECT_EQ(contagem(QStringLiteral("recpag")), 2);
    EXPECT_EQ(contagem(QStringLiteral("caixa")), 2);
    // The balance is still 8, so the return of the stock is undone together with the deleted rows.
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("P1")), 8);
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("não foi excluído, nada foi alterado !!!")));
    // The log entry for the failure must still be there after the deletion's own work has been
    // undone.
    EXPECT_TRUE(operacoesLog().contains(QStringLiteral("falha exclusão movimento")));
}

// A workstation that dies in the middle of a deletion leaves the document
// either whole or gone: the server rolls back what the dead session did.
TEST_F(ExclusaoTeste, ADeletionKilledAtARandomPointIsNeverHalfDone) {
    // The fixed seed repeats the same waits on each run. Where the deletion is at that moment
    // still depends on the machine, so the checks accept either outcome.
    std::mt19937 sorte(20241);
    sql(QStringLiteral("insert into cliente (fantasia) values ('X')"));
    int inteiros = 0, removidos = 0;
    for (int volta = 0; volta < 20; ++volta) {
        sql(QStringLiteral("delete from venda"));
        sql(QStringLiteral("delete from vendadet"));
        sql(QStringLiteral("delete from recpag"));
        sql(QStringLiteral("delete from caixa"));
        // The number is padded to eight digits: the first round gives VN-00000001/24.
        const QString numero = documento("1", QStringLiteral("VN-%1/24").arg(volta + 1, 8, 10, QLatin1Char('0')));
        // Many lines make the deletion long enough to be caught in the middle.
        // The row source is the server's own sequence: information_schema
        // refuses tables other tests are altering at the same time.
        sql(QStringLiteral("insert into vendadet (empresa, numero, tipo, codigo, descricao, qtde) select empresa, numero,"
                           " tipo, codigo, descricao, qtde from vendadet, seq_1_to_60 x where numero='%1'").arg(numero));
        // The two lines joined with 60 sequence rows add 120, which makes 122. The figure is
        // counted, not assumed, and a document left whole must show exactly this many.
        const int linhas = contagem(QStringLiteral("vendadet"));
        // The link is closed before the fork, because parent and child would otherwise share one
        // connection and mix their traffic on it. Each opens its own afterwards.
        rede().desconecta();
        const pid_t filho = BifurcaSemPiscina();
        ASSERT_GE(filho, 0);
        if (filho == 0) {
            rede().conecta();
            abreLinhas();
            apresentador_.responde(QStringLiteral("SIM"));
            apaga();
            // _exit leaves at once, without running destructors or going on with the remaining
            // tests in the copied process.
            _exit(0);
        }
        // The wait is in microseconds, from none to 0.4 seconds, so the kill can fall before,
        // during or after the deletion.
        std::uniform_int_distribution<int> espera(0, 400000);
        usleep(useconds_t(espera(sorte)));
        // SIGKILL cannot be caught, so the child has no chance to roll back or disconnect by
        // itself. If it has already finished, its process id stays reserved until waitpid collects
        // it, so the signal cannot reach another process.
        kill(filho, SIGKILL);
        int estado = 0;
        waitpid(filho, &estado, 0);
        ASSERT_TRUE(rede().conecta());
        // The server notices the dead session and undoes its work.
        for (int i = 0; i < 100 && valor(QStringLiteral("select count(*) from information_schema.innodb_trx")).toInt() > 0; ++i)
            usleep(50000);
        // The counts come after the wait for open transactions to disappear, at most 100 x 50 ms =
        // 5 seconds. Taken sooner, they could run while the dead session's work was still being
        // undone.
        const int cabecalho = contagem(QStringLiteral("venda"));
        const int restantes = contagem(QStringLiteral("vendadet"), QStringLiteral(" where numero='") + numero + u'\'');
        const int financeiro = contagem(QStringLiteral("recpag"));
        const int caixa = contagem(QStringLiteral("caixa"));
        // The header decides which outcome to expect, and the other three tables must agree with
        // it: all the lines and both pairs of rows, or none of them.
        if (cabecalho == 1) {
            ++inteiros;
            EXPECT_EQ(restantes, linhas) << volta;
            EXPECT_EQ(financeiro, 2) << volta;
            EXPECT_EQ(caixa, 2) << volta;
        } else {
            ++removidos;
            EXPECT_EQ(restantes, 0) << volta;
            EXPECT_EQ(financeiro, 0) << volta;
            EXPECT_EQ(caixa, 0) << volta;
        }
    }
    // How many rounds fall on each side depends on timing, so the split is printed for the reader
    // and not asserted.
    std::cout << "whole: " << inteiros << " removed: " << removidos << std::endl;
}

}  // namespace

namespace {

// The tests here work on a header already in insertion, where setting the customer runs the entry
// checks straight away, with no save. Messages from beginning the header are cleared, so what is
// found later belongs to the customer's entry.
class RegrasCabecalhoTeste : public EstMovDbTeste {
protected:
    void SetUp() override {
        EstMovDbTeste::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        arq_->Venda.anexa();
        apresentador_.limpa();
    }
    // Types a customer into the header: true when the entry was accepted.
    bool cliente(const QString& nome) {
        try {
            arq_->Venda.campo(u"cliente").define(nome);
            return true;
        } catch (const AbortoSilencioso&) {
            // A check refuses by throwing the silent abort after its message has been shown, so
            // false here means a refused customer; any other exception still fails the test.
            return false;
        }
    }
};

TEST_F(RegrasCabecalhoTeste, ANegativeLimitBlocksTheCustomer) {
    sql(QStringLiteral("update cliente set limitecredito=-1, preco='3' where fantasia='JOSE'"));
    EXPECT_FALSE(cliente(QStringLiteral("JOSE")));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("pois ele está com limite de Crédito Negativo (")));
    // A released customer passes the credit position, not the block.
    proceda().ClienteLiberado = QStringLiteral("T");
    EXPECT_FALSE(cliente(QStringLiteral("JOSE")));
    ASSERT_FALSE(apresentador_.pedidos().isEmpty());
    EXPECT_EQ(apresentador_.pedidos().last().texto, QStringLiteral("ANA Cliente bloqueado !!!"));
    // The price level was taken from the customer's row even though the entry was refused, so a
    // refusal does not mean that nothing was read.
    EXPECT_EQ(proceda().PrecoCliente, QStringLiteral("3"));
}

TEST_F(RegrasCabecalhoTeste, AReceivableDueYesterdayBlocksUnlessASupervisorReleases) {
    // The receivable is one day late, far from the general 30 days, so the refusal comes from the
    // customer's own limit of 0. That zero counts here because the general setting is in use: with
    // both at zero, the table of cases further down accepts a receivable 90 days late.
    ConfigGlobal.DiasAtrasoBloqueio = 30;
    sql(QStringLiteral("update cliente set diasbloqueio=0, vendedor='PEDRO SOUZA' where fantasia='JOSE'"));
    sql(QStringLiteral("insert into recpag (Documento, Empresa, Cliente, tipo, valorprevisto, datavencimento)"
                       " values ('VN-1-F01','LOJA','JOSE','2',10, curdate() - interval 1 day)"));
    // liberar_ is the supervisor's answer. The same customer is tried with both answers, and a
    // refused release leaves ClienteLiberado at F.
    liberar_ = false;
    EXPECT_FALSE(cliente(QStringLiteral("JOSE")));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(" cliente com pendência Financeira em aberto maior que a qtde de "
                                                         "dias definido no cadastro do cliente que é = 0.")));
    EXPECT_EQ(liberacoes_, QStringList{QStringLiteral("Liberação de Cliente|Supervisor")});
    EXPECT_EQ(proceda().ClienteLiberado, QStringLiteral("F"));

    liberar_ = true;
    EXPECT_TRUE(cliente(QStringLiteral("JOSE")));
    // The customer's seller comes with him.
    EXPECT_EQ(arq_->Venda.campo(u"vendedor").comoTexto(), QStringLiteral("Pedro Souza"));
    // The seller is stored in capitals and arrives as Pedro Souza, both in the header and in the
    // global that keeps the current seller.
    EXPECT_EQ(VendedorAtual, QStringLiteral("Pedro Souza"));
}

TEST_F(RegrasCabecalhoTeste, WithoutOverdueDaysALostReceivableAsksForARelease) {
    // Kind 8 is the receivable written off as lost. It asks for a release even with no limit of
    // days set, where an ordinary open one of kind 2 would pass.
    sql(QStringLiteral("insert into recpag (Documento, Empresa, Cliente, tipo, valorprevisto, datavencimento)"
                       " values ('VN-1-F01','LOJA','JOSE','8',10, curdate() - interval 90 day)"));
    liberar_ = false;
    EXPECT_FALSE(cliente(QStringLiteral("JOSE")));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(" cliente com pendência financeira em Fundos Perdidos.")));
    EXPECT_EQ(proceda().ClienteLiberado, QStringLiteral("F"));
}

// The customer is read once and its receivables once for every check of
// the entry; each check still fires on its own rows, and on those only.
TEST_F(RegrasCabecalhoTeste, EachCustomerCheckFiresOnTheOneReadOfItsRows) {
    struct Caso {
        const char* nome;
        const char* cliente;     // columns set on JOSE's row
        const char* tipo;        // one receivable of that kind, `dias` overdue; none when null
        int dias;
        int diasGeral;           // DiasAtrasoBloqueio
        const char* mensagem;    // shown, and the entry refused; accepted when null
    };
    // The day limits work by comparison: 10 days late is beyond 5 and within 20, and 90 is beyond
    // the general 30. The last case uses a lost receivable again, but with the general limit set
    // the message is the one about days, not the one about lost funds.
    const Caso casos[] = {
        {"negative limit", "limitecredito=-1", nullptr, 0, 0, "pois ele está com limite de Crédito Negativo ("},
        {"lost receivable", "limitecredito=0", "8", 90, 0, " cliente com pendência financeira em Fundos Perdidos."},
        {"open receivable without days", "limitecredito=0", "2", 90, 0, nullptr},
        {"beyond the customer's days", "diasbloqueio=5", "2", 10, 0,
         "dias definido no cadastro do cliente que é = 5."},
        {"within the customer's days", "diasbloqueio=20", "2", 10, 0, nullptr},
        {"beyond the general days", "limitecredito=0", "8", 90, 30, "dias suportavel que é = 30."},
    };
    liberar_ = false;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        sql(QStringLiteral("delete from recpag"));
        // The row is put back to neutral values first, and the next statement sets only the case's
        // own columns, so no limit is carried over from the case before.
        sql(QStringLiteral("update cliente set limitecredito=0, diasbloqueio=0, preco='2', formapagamento='CHEQUE' where "
                           "fantasia='JOSE'"));
        sql(QStringLiteral("update cliente set ") + QLatin1String(caso.cliente) + QStringLiteral(" where fantasia='JOSE'"));
        if (caso.tipo)
            sql(QStringLiteral("insert into recpag (Documento, Empresa, Cliente, tipo, valorprevisto, datavencimento)"
                               " values ('VN-1-F01','LOJA','JOSE','%1',10, curdate() - interval %2 day)")
                    .arg(QLatin1String(caso.tipo))
                    .arg(caso.dias));
        ConfigGlobal.DiasAtrasoBloqueio = caso.diasGeral;
        // Cancelling and beginning again gives each case a header without a customer, so the entry
        // is checked from the start.
        arq_->Venda.cancela();
        arq_->Venda.anexa();
        apresentador_.limpa();
        // A release given earlier would let this customer through, so it is taken back. The price
        // level is emptied for a similar reason: the 2 expected below must come from this entry.
        proceda().ClienteLiberado = QStringLiteral("F");
        NivelPrecoAtual.clear();
        EXPECT_EQ(cliente(QStringLiteral("JOSE")), caso.mensagem == nullptr);
        if (caso.mensagem) {
            EXPECT_TRUE(apresentador_.algumContem(QString::fromUtf8(caso.mensagem)));
        } else {
            // An accepted customer must pass without any message at all, not merely without the
            // messages of the other cases.
            EXPECT_TRUE(apresentador_.pedidos().isEmpty());
        }
        // The price level and payment form come from the same read.
        EXPECT_EQ(NivelPrecoAtual, QStringLiteral("2"));
        // The payment form and the price level are expected whether the customer was accepted or
        // refused, so both must be taken before a check can end the entry.
        EXPECT_EQ(proceda().ClienteFormaPagamento, QStringLiteral("CHEQUE"));
    }
}

// A credit position that cannot be worked out lets no sale through: the
// customer, its receivables or the payment form of one of them that cannot
// be read refuse the customer, saying why.
TEST_F(RegrasCabecalhoTeste, ACreditPositionThatCannotBeReadRefusesTheCustomer) {
    sql(QStringLiteral("create table formapag (recno int auto_increment primary key, Descricao varchar(30),"
                       " DebitarLimiteCreditoCliente char(1))"));
    sql(QStringLiteral("insert into formapag (Descricao, DebitarLimiteCreditoCliente) values ('BOLETO','S')"));
    sql(QStringLiteral("update cliente set limitecredito=1000 where fantasia='JOSE'"));
    sql(QStringLiteral("insert into recpag (Documento, Empresa, Cliente, tipo, valorprevisto, datavencimento,"
                       " formapagamento) values ('VN-1-F01','LOJA','JOSE','2',10, curdate() + interval 9 day,'BOLETO')"));
    // The limit of 1000 is far above the one receivable of 10, which is not yet due, so nothing
    // but the unreadable table can refuse the customer. That receivable names BOLETO, which makes
    // the payment form part of the calculation.
    struct Caso {
        const char* tabela;
        const char* motivo;
    } const casos[] = {
        {"cliente", "o cadastro do cliente não pôde ser lido"},
        {"recpag", "as contas a receber do cliente não puderam ser lidas"},
        {"formapag", "a forma de pagamento BOLETO não pôde ser lida"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tabela);
        arq_->Venda.cancela();
        arq_->Venda.anexa();
        apresentador_.limpa();
        ilegivel(QString::fromLatin1(c.tabela));
        const bool aceito = cliente(QStringLiteral("JOSE"));
        // The table is made readable again before the results are checked, so the next case has
        // just one table that cannot be read.
        legivel(QString::fromLatin1(c.tabela));
        EXPECT_FALSE(aceito);
        EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("não foi possível verificar o crédito de [ JOSE ]: ") +
                                              QString::fromUtf8(c.motivo)))
            << apresentador_.textos().join(u'\n').toStdString();
    }
    // Read again, the same customer passes.
    arq_->Venda.cancela();
    arq_->Venda.anexa();
    // With the tables readable the same data is accepted, which shows that the refusals came from
    // the failed reads and not from the customer's position.
    EXPECT_TRUE(cliente(QStringLiteral("JOSE")));
}

TEST_F(RegrasCabecalhoTeste, AnUnregisteredSupplierIsClearedAndRefused) {
    sql(QStringLiteral("create table fornec (recno int not null auto_increment primary key, fantasia varchar(60),"
                       " estado varchar(2))"));
    sql(QStringLiteral("insert into fornec (fantasia, estado) values ('ACME', 'BA')"));
    // The supplier check takes the place of the customer's on this column, so cliente() now looks
    // the name up in fornec.
    arq_->Venda.setAoValidar(QStringLiteral("cliente"), [this](Campo c) { arq_->CompraFornecedorValidate(c); });
    ConfigGlobal.CompraVendedor = QStringLiteral("Comprador");
    EXPECT_TRUE(cliente(QStringLiteral("ACME")));
    EXPECT_EQ(arq_->EstadoParticipante, QStringLiteral("BA"));
    // The fornec table made here has no seller column, so the name comes from the purchase setting
    // CompraVendedor.
    EXPECT_EQ(arq_->Venda.campo(u"vendedor").comoTexto(), QStringLiteral("Comprador"));
    EXPECT_FALSE(cliente(QStringLiteral("NINGUEM")));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("ANA, Fornecedor não cadastrado, Verifique !!!")));
}

}  // namespace
