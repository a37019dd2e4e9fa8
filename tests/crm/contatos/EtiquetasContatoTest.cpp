// Address labels of the telemarketing list.

#include "crm/EtiquetasContato.h"
#include "crm/contatos/AmbienteContatos.h"
#include "crm/telas/MktCliMkt.h"
#include "formularios/RegistroFormularios.h"
#include "support/CapturaTela.h"
#include "support/ImprimeQString.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// Prints address labels from the telemarketing window and checks what would reach the printer. The
// label settings sit in the local database, the finished labels go to the etiqueta table in the
// temporary one, and the print request is caught by a handler that SetUp registers in place of the
// real form. A test inserts its contacts, calls Abre, and then reads Linhas for the labels and
// folhas for the requests. Changes to the settings take effect the next time labels are generated.
class EtiquetasContato : public AmbienteContatos {
protected:
    void SetUp() override {
        AmbienteContatos::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        local->executa(QStringLiteral("create table configgrl (recno int, EtqColuna int, EtqAltura int, EtqComprimento int,"
                                      " EtqDistLat int, EtqDistAlt int, EtqTopo int, EtqMargem int, EtqAlturaPapel double(12,4),"
                                      " EtqLarguraPapel double(12,4))"));
        // The second value, EtqColuna, is the one these tests rely on: three labels side by side.
        local->executa(QStringLiteral("insert into configgrl values (1,3,25,64,3,2,12,5,0,0)"));
        // The table has six label columns whatever the settings say; with fewer labels per row,
        // the others stay empty.
        tmp->executa(QStringLiteral("create table if not exists etiqueta (recno int auto_increment primary key, tipo varchar(10),"
                                    " etiqueta1 blob, etiqueta2 blob, etiqueta3 blob, etiqueta4 blob, etiqueta5 blob,"
                                    " etiqueta6 blob)"));
        TabelaConfigGrl = QStringLiteral("configgrl");
        proceda->ListaDireitos = {QStringLiteral("cliveroutrovendedor")};
        LimpaRegistroFormularios();
        // Stores the arguments of each print request. The handler holds a pointer to this fixture,
        // so TearDown clears the registry before the fixture goes away.
        RegistraEntrada(QStringLiteral("TMalaDireta"), QStringLiteral("ImprimeEtiqueta"),
                        [this](QWidget*, const PedidoEntrada& p) { folhas << p.argumentos; });
    }
    void TearDown() override {
        delete tela;
        LimpaRegistroFormularios();
        AmbienteContatos::TearDown();
    }
    // Opens the window and then its label panel. Contacts are inserted beforehand so that they are
    // in the list.
    void Abre() {
        tela = new TClienteMarketing;
        tela->EditarCliente();
        tela->MalaDireta1Click();
    }
    QStringList Linhas() {
        QStringList r;
        Consulta q(&proceda->Tmp);
        q.setSql(QStringLiteral("select * from etiqueta order by recno"));
        // A marker instead of an empty list, so that a failed query cannot pass for a table
        // without labels.
        if (!q.abre()) return {QStringLiteral("<erro>")};
        for (q.primeiro(); !q.eof(); q.proximo()) {
            QStringList l;
            for (int k = 1; k <= 6; ++k) {
                QString t = q.campo(QStringLiteral("etiqueta%1").arg(k)).comoTextoSql();
                // An empty label has no line break, so indexOf gives -1, and left(-1) returns the
                // whole text, which is empty.
                l << t.left(t.indexOf(QChar(13)));  // the first line names the contact
            }
            r << l.join(u'|');
        }
        return r;
    }
    TClienteMarketing* tela = nullptr;
    QList<QStringList> folhas;
};

TEST_F(EtiquetasContato, ContactLabelHasFourLinesAndOptionallyTheContactPerson) {
    const EnderecoEtiqueta e{QStringLiteral("PADARIA D'OESTE"), QStringLiteral("Rua A, 10"), QStringLiteral("Centro"),
                             QStringLiteral("01001-000"), QStringLiteral("São Paulo"), QStringLiteral("SP"),
                             QStringLiteral("Rita")};
    // Lines end in a carriage return, including the fourth. The contact person is added after it
    // as a fifth line without one.
    EXPECT_EQ(EtiquetaMarketing(e, false),
              QStringLiteral("PADARIA D'OESTE\rRua A, 10\rCentro\rCep:01001-000 São Paulo - SP\r"));
    EXPECT_EQ(EtiquetaMarketing(e, true),
              QStringLiteral("PADARIA D'OESTE\rRua A, 10\rCentro\rCep:01001-000 São Paulo - SP\rAtenção de:Rita"));
}

TEST_F(EtiquetasContato, RecipientLabelsFillTheRowsAndSenderLabelsRepeatOneAddress) {
    for (const char* n : {"A1", "A2", "A3", "A4", "A5", "A6", "A7"})
        Sql(QStringLiteral("insert into climkt (Nome,Endereco,ContatoNome) values ('%1','Rua %1','Contato %1')")
                .arg(QLatin1String(n)));
    Abre();
    ASSERT_FALSE(tela->PnMalaDireta->isHidden());
    SalvaCaptura(tela, QStringLiteral("cliente-telemarketing-etiquetas"));
    tela->GerarMalaDiretaClick();
    // Seven contacts in rows of three make three rows, and the last row has one label.
    EXPECT_EQ(Linhas(), (QStringList{"A1|A2|A3|||", "A4|A5|A6|||", "A7|||||"}));
    ASSERT_EQ(folhas.size(), 1);
    EXPECT_TRUE(folhas[0].contains(QStringLiteral("EtqColuna=3")));

    // Sender labels need a quantity and a list of one.
    tela->CkRemetente->setChecked(true);
    // The quantity is still blank at this point.
    tela->GerarMalaDiretaClick();
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("ANA, é necessário informar a quantidade de etiquetas a emitir !!!")));
    // The quantity is now given, but the list still has seven contacts, so the second condition
    // refuses.
    tela->QtdeEtiqueta->setText(QStringLiteral("4"));
    tela->GerarMalaDiretaClick();
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("ANA, Para emitir etiqueta de remetente é necessário que apenas um")));
    EXPECT_EQ(folhas.size(), 1) << "a refusal prints nothing";

    tela->campoFiltro(QStringLiteral("EdNomeCliente"))->setText(QStringLiteral("A5"));
    tela->SigaFiltroClick();
    ASSERT_EQ(tela->Lista.totalRegistros(), 1);
    // The new value shows up in the next labels without opening another window.
    local->executa(QStringLiteral("update configgrl set EtqColuna=2"));
    tela->CkUsarContato->setChecked(true);
    tela->MalaDireta1Click();
    tela->GerarMalaDiretaClick();
    // The quantity counts rows, not labels: 4 rows of 2 columns give 8 copies. The rows of the
    // first run are gone.
    EXPECT_EQ(Linhas(), (QStringList{"A5|A5||||", "A5|A5||||", "A5|A5||||", "A5|A5||||"}));
    Consulta primeira(&proceda->Tmp);
    primeira.setSql(QStringLiteral("select etiqueta2 from etiqueta order by recno limit 1"));
    ASSERT_TRUE(primeira.abre());
    // Blank parts keep their place: the district leaves an empty line, and the line for postcode,
    // city and state keeps its fixed text.
    EXPECT_EQ(primeira.campo(0).comoTextoSql(), QStringLiteral("A5\rRua A5\r\rCep:  - \rAtenção de:Contato A5"));
    EXPECT_TRUE(tela->PnMalaDireta->isHidden());
}

} // namespace
