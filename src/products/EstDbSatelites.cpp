// The lists that hang off a product: grid rows, related sale units, hourly
// prices, supplier quotations and seller commissions.  Grid rows, related
// units and hourly prices follow the product by its recno, quotations by its
// code and commissions by company and code.  A new satellite row saves the
// product first, so that the product has its recno.
#include "core/Datas.h"
#include "core/Direitos.h"
#include "core/RegistroLog.h"
#include "movement/SaldosEstoque.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/MascaraNumerica.h"
#include "products/EstDb.h"
#include "products/EstDbInterno.h"
#include "schema/CarregaConfiguracao.h"

using namespace estdb;

namespace {

// diasemana holds the position in this list plus one, as text: Domingo is 1, Sábado is 7. Both the
// semanastr column and the text rule of diasemana go through this array, so changing its order
// would change the meaning of the stored rows.
const char16_t* const DiasSemana[] = {u"Domingo", u"Segunda", u"Terça", u"Quarta", u"Quinta", u"Sexta", u"Sábado"};

QString NumeroLivre(double v) { return FormataValorMascara(v, QString()); }

QString ConfigGlobal_TituloGrade(int n) { return n == 1 ? ConfigGlobal.TiTuloGrade1 : ConfigGlobal.TiTuloGrade2; }

// A dimension id left blank reads as empty or 0.
QString Id(const Consulta& g, const char16_t* campo) {
    const QString t = Aparado(g, campo);
    return t == QLatin1String("0") ? QString() : t;
}

}  // namespace

// ---- loaders --------------------------------------------------------------------------------------

void TEstoqueArquivos::MontaGrade() {
    // The product's recno goes into the SQL as text, so the open list stays with the product it
    // was opened for and has to be loaded again after the register moves to another one. The same
    // holds for the other loaders below.
    AbreSql(GradeNovo, Rede(), QStringLiteral("select * from grade where id_estoque=") + Aspas(Texto(Estoque, u"recno")) +
                                   QStringLiteral(" order by id_gradedesc1,id_gradedesc2"));
}

void TEstoqueArquivos::MontaEstoqueUnidade() {
    AbreSql(EstUnidade, Rede(), QStringLiteral("select * from estoqueunidade where id_estoque=") +
                                    Aspas(Texto(Estoque, u"recno")) + QStringLiteral(" order by recno"));
}

void TEstoqueArquivos::MontaPrecoHora() {
    AbreSql(PrecoHora, Rede(), QStringLiteral("select * from precohora where id_estoque=") +
                                   Aspas(Texto(Estoque, u"recno")) + QStringLiteral(" order by recno"));
}

void TEstoqueArquivos::MontaCotacao() {
    AbreSql(Cotacao, Rede(), QStringLiteral("select * from cotacao where Codigo=") + Aspas(Texto(Estoque, u"codigo")));
}

void TEstoqueArquivos::MontaComissao() {
    // vendedorcom is tied to the product by company and code, the two values that novoRegistro
    // copies into a new commission row.
    AbreSql(VendedorCom, Rede(), QStringLiteral("select * from vendedorcom where Empresa=") +
                                     Aspas(Texto(Estoque, u"empresa")) + QStringLiteral(" and Codigo=") +
                                     Aspas(Texto(Estoque, u"codigo")) + QStringLiteral(" order by nome"));
}

// ---- commands -------------------------------------------------------------------------------------

bool TEstoqueArquivos::SalvaProdutoPrimeiro() {
    // True means that satellites can be attached to the product. A product that is not being
    // edited needs no save. The silent abort of a refused save is swallowed because the answer is
    // read from the row's state afterwards; other exceptions go on to the caller.
    if (!editando()) return true;
    try {
        Estoque.grava();
    } catch (const AbortoSilencioso&) {
    }
    // A save that was refused leaves the row being edited.
    return !editando();
}

void TEstoqueArquivos::IncluiSatelite(Consulta& lista) {
    // The lists prepare differently. A grid row needs its right here and has the product saved in
    // its novoRegistro event; a commission row goes straight to anexa, being tied by company and
    // code; the others need a product code and a saved product first.
    if (&lista == &GradeNovo) {
        if (!TemDireito(QStringLiteral("gradeincluir")))
            recusaSatelite(QStringLiteral(", você não tem direito a incluir itens da grade  !!!"),
                           QStringLiteral("GradeNovo"), ErroTipo);
    } else if (&lista != &VendedorCom) {
        // CotacaoBeforeInsert
        if (Vazio(Estoque, u"codigo")) {
            if (tela.SelecionaColuna) tela.SelecionaColuna(QStringLiteral("codigo"));
            Mensagem(QStringLiteral("Código do Produto não pode Ficar em Branco !!!"), TituloAtencao, Ok, 0, CorVermelha);
            if (tela.FocaGrade) tela.FocaGrade();
            AbortaSilenciosamente();
        }
        // Has to come before anexa: depoisIncluir copies the product's recno into the new row, and
        // a product not yet saved has none to copy.
        if (!SalvaProdutoPrimeiro()) AbortaSilenciosamente();
    }
    lista.anexa();
    if (&lista != &GradeNovo && &lista != &VendedorCom) status(1, QStringLiteral("Inclusão"));
}

bool TEstoqueArquivos::EditaSatelite(Consulta& lista) {
    if (lista.estado() != EstadoConsulta::Navegacao) return true;
    if (!lista.ativo() || lista.vazio()) return false;
    try {
        if (&lista == &GradeNovo) {
            if (!TemDireito(QStringLiteral("gradealterar")))
                recusaSatelite(QStringLiteral(", você não tem direito a alterar itens da grade  !!!"),
                               QStringLiteral("GradeNovo"), ErroTipo);
        } else if (&lista == &EstUnidade || &lista == &PrecoHora) {
            // EstUnidadeBeforeEdit: asked once per page while the register stays open.
            bool& marcada = &lista == &EstUnidade ? paginaUnidadeMarcada_ : paginaPrecoHoraMarcada_;
            // marcada refers to the member of the page in question, so a yes is remembered
            // separately for related units and hourly prices. A no is not remembered: the next
            // attempt asks again.
            if (tela.EditarHabilitado && !marcada) {
                if (!PerguntaSim(QStringLiteral(", deseja realmente alterar este arquivo ?"))) return false;
                marcada = true;
            }
        }
    } catch (const AbortoSilencioso&) {
        // A refused right reaches the caller as false instead of an exception. lista.edita() is
        // outside this try, so an abort raised there does go up.
        return false;
    }
    lista.edita();
    if (&lista != &GradeNovo && &lista != &VendedorCom) status(1, QStringLiteral("Alteração"));
    return true;
}

// ---- events and field rules -------------------------------------------------------------------------

void TEstoqueArquivos::ligaSatelites() {
    // Grid rows
    GradeNovo.adicionaCampoCalculado(QStringLiteral("descricao1"), TipoCampo::Texto, 30);
    GradeNovo.adicionaCampoCalculado(QStringLiteral("descricao2"), TipoCampo::Texto, 30);
    GradeNovo.adicionaCampoCalculado(QStringLiteral("saldo"), TipoCampo::Inteiro);
    // A blank id costs no query and leaves its description unset, and a row not yet saved has no
    // recno and so no balance.
    GradeNovo.setCalculaCampos([](Consulta& g) {
        const QString id1 = Id(g, u"id_GradeDesc1"), id2 = Id(g, u"id_GradeDesc2");
        if (!id1.isEmpty())
            g.campo(u"descricao1").define(ValorSql(QStringLiteral("select GradeDesc1 from gradedesc1 where recno=") + Aspas(id1)));
        if (!id2.isEmpty())
            g.campo(u"descricao2").define(ValorSql(QStringLiteral("select GradeDesc2 from gradedesc2 where recno=") + Aspas(id2)));
        const QString recno = Texto(g, u"recno");
        if (!recno.isEmpty()) g.campo(u"saldo").defineInteiro(TextoParaInteiro(SaldoGrade(recno)));
    });
    GradeNovo.eventos().novoRegistro = [this](Consulta& g) {
        // GradeInserir
        if (!SalvaProdutoPrimeiro()) AbortaSilenciosamente();
        // Read after the save, because an inserted product gets its recno there; reading it
        // earlier would give an empty id_estoque.
        const QString recno = Texto(Estoque, u"recno");
        if (recno.isEmpty()) recusa(QStringLiteral(", salve primeiro os dados do produto !!!"));
        g.campo(u"id_estoque").define(recno);
    };
    GradeNovo.eventos().antesGravar = [this](Consulta& g) { GradeGravar(g); };
    GradeNovo.eventos().antesApagar = [this](Consulta& g) {
        // Put together before the checks but used just for the log entry at the end, which is
        // written once both the right and the movement check have passed and before the row itself
        // is deleted.
        const QString detalhe = QStringLiteral("[") + Texto(Estoque, u"empresa") + u' ' + Texto(Estoque, u"codigo") + u' ' +
                                Texto(Estoque, u"descricao") + u']' + ConfigGlobal_TituloGrade(1) + QStringLiteral(" [") +
                                Texto(g, u"descricao1") + QStringLiteral("] ") + ConfigGlobal_TituloGrade(2) +
                                QStringLiteral(" [") + Texto(g, u"descricao2") + u']';
        if (!TemDireito(QStringLiteral("gradeexcluir")))
            recusaSatelite(QStringLiteral(", você não tem direito a excluir itens da grade  !!!"), QStringLiteral("GradeNovo"),
                           ErroTipo);
        // A failed look-up must not let a grid row with movement go.
        if (ExisteLinha(QStringLiteral("select recno from grademovimento where id_grade=") + Aspas(Texto(g, u"recno")) +
                        QStringLiteral(" limit 0,1")) != Existencia::Nao)
            recusaSatelite(QStringLiteral(", não é possível excluir esta grade pois existem lançamentos em movimentação de "
                                          "grade, será necessário excluir o movimento primeiro antes de excluir a grade to "
                                          "você não tem direito a excluir itens da grade  !!!"),
                           QStringLiteral("GradeNovo"), ErroTipo);
        RegistraLog(QStringLiteral("exclusão de grade"), detalhe);
    };

    // Related units and hourly prices
    EstUnidade.adicionaCampoCalculado(QStringLiteral("undrelacao"), TipoCampo::Texto, 10);
    EstUnidade.adicionaCampoCalculado(QStringLiteral("saldo"), TipoCampo::Texto, 10);
    EstUnidade.adicionaCampoCalculado(QStringLiteral("custo"), TipoCampo::Texto, 15);
    EstUnidade.adicionaCampoCalculado(QStringLiteral("customedio"), TipoCampo::Texto, 15);
    EstUnidade.setCalculaCampos([this](Consulta& u) {
        if (!Estoque.ativo() || Estoque.vazio()) return;
        u.campo(u"undrelacao").define(QStringLiteral(" x ") + Texto(Estoque, u"unidade"));
        const double qtde = Numero(u, u"qtde");
        const double saldo = Numero(Estoque, u"saldo");
        // A product balance of 120 with qtde 12 shows 10 related units. Cost goes the other way:
        // 2.50 per product unit times 12 shows 30 for the related unit. Where a factor is 0 or
        // negative the column is not filled, which also keeps qtde 0 out of the division.
        if (qtde > 0 && saldo > 0) u.campo(u"saldo").define(NumeroLivre(saldo / qtde));
        const double custo = Numero(Estoque, u"precocusto");
        if (qtde > 0 && custo > 0) u.campo(u"custo").define(FormataValorMascara(qtde * custo, QStringLiteral("#,##0.00")));
        const double medio = Numero(Estoque, u"customedio");
        if (qtde > 0 && medio > 0)
            u.campo(u"customedio").define(FormataValorMascara(qtde * medio, QStringLiteral("#,##0.00")));
    });
    PrecoHora.adicionaCampoCalculado(QStringLiteral("semanastr"), TipoCampo::Texto, 15);
    PrecoHora.setCalculaCampos([](Consulta& p) {
        const qint64 dia = TextoParaInteiro(Aparado(p, u"diasemana"));
        // The text 3 shows DiasSemana[2], Terça. The length test also turns away forms such as 03,
        // which pass the range test as a number; these and a blank day show Definir.
        p.campo(u"semanastr").define(dia >= 1 && dia <= 7 && Aparado(p, u"diasemana").size() == 1
                                         ? QString::fromUtf16(DiasSemana[dia - 1])
                                         : QStringLiteral("Definir"));
    });
    const auto depoisIncluir = [this](Consulta& c) {
        // EstUnidadeAfterInsert
        c.campo(u"id_estoque").define(Texto(Estoque, u"recno"));
        // One handler serves both lists, so Empresa is filled just where the list has that column.
        // EstUnidadeBeforePost later relies on it to look for repeated barcodes.
        if (c.temCampo(u"Empresa")) c.campo(u"Empresa").define(Texto(Estoque, u"empresa"));
    };
    EstUnidade.eventos().novoRegistro = depoisIncluir;
    PrecoHora.eventos().novoRegistro = depoisIncluir;
    // An edited hourly price does not get here: PrecoHoraBeforePost writes it, shows its own
    // status and aborts the normal post.
    const auto gravado = [this](Consulta&) { status(1, QStringLiteral("Gravado")); };
    EstUnidade.eventos().depoisGravar = gravado;
    PrecoHora.eventos().depoisGravar = gravado;
    Cotacao.eventos().depoisGravar = gravado;
    EstUnidade.setAoDefinirTexto(QStringLiteral("Unidade"), [](Campo c, const QString& t) { c.define(Maiusculo(t)); });
    EstUnidade.eventos().antesGravar = [this](Consulta& u) { EstUnidadeBeforePost(u); };

    PrecoHora.setAoDefinirTexto(QStringLiteral("diasemana"), [](Campo c, const QString& t) {
        // The name has to match in accents and case: Terça is stored as 3. Any other text stores
        // an empty value, which semanastr shows as Definir.
        for (int i = 0; i < 7; ++i)
            if (t.trimmed() == QString::fromUtf16(DiasSemana[i])) return c.define(QString::number(i + 1));
        c.define(QString());
    });
    for (const char* nome : {"horainicio", "horafim"}) {
        PrecoHora.setAoDefinirTexto(QString::fromLatin1(nome), [this](Campo c, const QString& t) {
            // Strictly a time of day: 25:99 is no time at all.
            QTime hora;
            for (const char* formato : {"hh:mm", "hh:mm:ss", "h:mm"})
                if (!hora.isValid()) hora = QTime::fromString(t.trimmed(), QLatin1String(formato));
            if (hora.isValid()) return c.defineHora(hora);
            // Blanked before the refusal, so a bad entry leaves no time in the field rather than
            // the previous one.
            c.defineNulo();
            recusaSatelite(QStringLiteral(", hora inválida !!!"), QStringLiteral("PrecoHora"));
        });
    }
    PrecoHora.eventos().antesGravar = [this](Consulta& p) { PrecoHoraBeforePost(p); };

    // Quotations
    Cotacao.eventos().novoRegistro = [this](Consulta& c) {
        c.campo(u"Codigo").define(Texto(Estoque, u"codigo"));
        c.campo(u"Data").defineData(AgoraServidor().date());
    };
    // Refuses whatever is typed. A text rule does not run for a value stored from code, so a
    // supplier chosen by another path can still be stored in the field.
    Cotacao.setAoDefinirTexto(QStringLiteral("Fornecedor"), [this](Campo, const QString&) {
        recusaSatelite(QStringLiteral(", este campo só pode ser alterado com [F3] !!!"), QStringLiteral("Cotacao"));
    });

    // Seller commissions
    VendedorCom.eventos().novoRegistro = [this](Consulta& v) {
        v.campo(u"Empresa").define(Texto(Estoque, u"empresa"));
        v.campo(u"Codigo").define(Texto(Estoque, u"codigo"));
    };
    VendedorCom.eventos().antesGravar = [this](Consulta& v) {
        // Anything but a definite yes refuses, so a look-up that fails also stops the save. The
        // deletion of a grid row asks the opposite question and therefore tests for anything but a
        // definite no.
        if (ExisteLinha(QStringLiteral("select recno from vendedor where nome=") + Aspas(Texto(v, u"Nome")) +
                        QStringLiteral(" limit 0,1")) != Existencia::Sim)
            recusaSatelite(QStringLiteral(", nome de vendedor não existe !!!"), QStringLiteral("VendedorCom"), ErroTipo);
    };
}

// Goes from the row's own fields to the look-ups and ends with the log, so that a refused row
// leaves no log entry. The refusals rely on recusa and recusaSatelite not returning, since the
// later steps use the values just checked.
void TEstoqueArquivos::GradeGravar(Consulta& g) {
    const QString grade = QStringLiteral("GradeNovo");
    if (Vazio(g, u"id_estoque")) recusa(QStringLiteral(", salve primeiro os dados do produto !!!"));
    const QString id1 = Id(g, u"id_GradeDesc1"), id2 = Id(g, u"id_GradeDesc2");
    if (id1.isEmpty()) recusaSatelite(QStringLiteral(", não pode ficar em branco !!!"), grade);
    if (ExisteLinha(QStringLiteral("select recno from gradedesc1 where recno=") + Aspas(id1)) != Existencia::Sim)
        recusaSatelite(QStringLiteral(", descrição 1 não existe !!!"), grade, ErroTipo);
    // A row without a second description must be the product's sole one of that kind for its first
    // description. NULL and 0 both count as blank, and recno<> leaves the row itself out so that
    // it can be saved again after an edit.
    if (!id2.isEmpty()) {
        if (ExisteLinha(QStringLiteral("select recno from gradedesc2 where recno=") + Aspas(id2)) != Existencia::Sim)
            recusaSatelite(QStringLiteral(", descrição 2 não existe !!!"), grade, ErroTipo);
    } else if (ExisteLinha(QStringLiteral("select recno from grade where id_estoque=") + Aspas(Texto(g, u"id_estoque")) +
                           QStringLiteral(" and id_GradeDesc1=") + Aspas(id1) +
                           QStringLiteral(" and (id_GradeDesc2 is null or id_GradeDesc2=0) and recno<>") +
                           Aspas(Texto(g, u"recno")) + QStringLiteral(" limit 0,1")) == Existencia::Sim) {
        recusaSatelite(QStringLiteral(", já existe essa descrição na grade !!!"), grade, ErroTipo);
    }
    const QString barra = Aparado(g, u"CodigoFornecedor");
    if (!barra.isEmpty()) {
        const QString empresa = ValorSql(QStringLiteral("select empresa from estoque where recno=") + Aspas(Texto(g, u"id_estoque")));
        Consulta q(&Rede());
        if (AbreSql(q, Rede(), QStringLiteral("select grade.recno,id_estoque from grade inner join estoque on "
                                              "grade.id_estoque=estoque.recno where grade.codigofornecedor=") +
                                   Aspas(barra) + QStringLiteral(" and  estoque.empresa=") + Aspas(empresa)) &&
            q.ativo() && !q.vazio() && Texto(q, u"recno") != Texto(g, u"recno")) {
            Consulta p(&Rede());
            AbreSql(p, Rede(), QStringLiteral("select empresa,codigo from estoque where recno=") + Aspas(Texto(q, u"id_estoque")));
            const QString nome = p.ativo() && !p.vazio() ? Texto(p, u"empresa") + u' ' + Texto(p, u"codigo") : QString();
            recusaSatelite(QStringLiteral(", já existe uma grade no produto [") + nome +
                               QStringLiteral("] com esse código de fornecedor !!!"),
                           grade);
        }
        // The barcode may not equal the barcode or the code of a product of the company. The row's
        // own product is not left out, so a grid row cannot repeat that one's codes either.
        for (const char* coluna : {"codigofornecedor", "codigo"}) {
            const QString codigo = ValorSql(QStringLiteral("select codigo from estoque where empresa=") + Aspas(empresa) +
                                            QStringLiteral(" and ") + QLatin1String(coluna) + u'=' + Aspas(barra) +
                                            QStringLiteral(" limit 0,1"));
            if (!codigo.isEmpty())
                recusaSatelite(QStringLiteral(", já existe um produto [") + empresa + u' ' + codigo +
                                   QStringLiteral("] com esse código de fornecedor !!!"),
                               grade);
        }
    }
    const QString detalhe = QStringLiteral("[") + Texto(Estoque, u"empresa") + u' ' + Texto(Estoque, u"codigo") + u' ' +
                            Texto(Estoque, u"descricao") + u']' + ConfigGlobal_TituloGrade(1) + QStringLiteral(" [") +
                            Texto(g, u"descricao1") + QStringLiteral("] ") + ConfigGlobal_TituloGrade(2) +
                            QStringLiteral(" [") + Texto(g, u"descricao2") + u']';
    if (g.estado() == EstadoConsulta::Insercao)
        RegistraLog(QStringLiteral("Inclusão de grade"), QStringLiteral("Usuário ") + UsuarioLogado + u' ' + detalhe);
    else
        RegistraLog(QStringLiteral("Alteração de grade"), detalhe);
}

void TEstoqueArquivos::EstUnidadeBeforePost(Consulta& u) {
    const QString grade = QStringLiteral("EstUnidade");
    if (ExisteLinha(QStringLiteral("select recno from unidade where descricao=") + Aspas(Aparado(u, u"Unidade")) +
                    QStringLiteral(" limit 0,1")) != Existencia::Sim)
        recusaSatelite(QStringLiteral(", unidade não cadastrada !!!"), grade);
    if (Numero(u, u"qtde") <= 0) recusaSatelite(QStringLiteral(", quantidade tem que ser maior que zero !!!"), grade);
    // A sum above 0 means that at least one price is filled: 0 + 0 + 9.90 + 0 passes, four zeros
    // are refused.
    if (Numero(u, u"PrecoVenda") + Numero(u, u"PrecoRevenda") + Numero(u, u"PrecoPromocao") +
            Numero(u, u"PrecoPromocaoRevenda") <=
        0)
        recusaSatelite(QStringLiteral(", preencha algum preço !!!"), grade);
    const QString barra = Aparado(u, u"CodigoFornecedor");
    if (barra.isEmpty()) return;
    const QString empresa = Texto(Estoque, u"empresa");
    QString recno;
    // Looks first for a product with this code, then for one with this barcode, and stops at the
    // first hit. The parent product counts too.
    for (const char* coluna : {"codigo", "codigofornecedor"}) {
        recno = ValorSql(QStringLiteral("select recno from estoque where empresa=") + Aspas(empresa) + QStringLiteral(" and ") +
                         QLatin1String(coluna) + u'=' + Aspas(barra) + QStringLiteral(" limit 0,1"));
        if (!recno.isEmpty()) break;
    }
    // Reached with an empty recno when no product has the code. The search skips the row itself
    // and takes id_estoque, so in both cases recno names the product record shown in the message.
    if (recno.isEmpty())
        recno = ValorSql(QStringLiteral("select id_estoque from estoqueunidade where Empresa=") +
                         Aspas(Texto(u, u"Empresa")) + QStringLiteral(" and CodigoFornecedor=") + Aspas(barra) +
                         QStringLiteral(" and recno<>") + Aspas(Texto(u, u"recno")) + QStringLiteral(" limit 0,1"));
    if (!recno.isEmpty())
        recusaSatelite(QStringLiteral(" já existe este código definido no ítem registro [") + recno +
                           QStringLiteral("] impossível duplicar !!!"),
                       grade);
}

void TEstoqueArquivos::PrecoHoraBeforePost(Consulta& p) {
    const QTime inicio = TextoParaHora(Texto(p, u"horainicio"));
    const QTime fim = TextoParaHora(Texto(p, u"horafim"));
    // Equal times pass. The two are compared within one day, so a span over midnight such as 22:00
    // to 02:00 is refused. When one of them is not a valid time there is nothing to compare.
    if (inicio.isValid() && fim.isValid() && inicio > fim) {
        Mensagem(UsuarioLogado + QStringLiteral(", hora fim não pode ser menor que hora início !!!"), TituloAtencao, Ok, 0,
                 CorVermelha);
        if (tela.FocaSatelite) tela.FocaSatelite(QStringLiteral("PrecoHora"));
        AbortaSilenciosamente();
    }
    if (p.estado() != EstadoConsulta::Edicao) return;
    // An edited row is written by the module itself.
    const QString recno = Texto(p, u"recno");
    const bool gravou = GravaAlteracoes(p, QStringLiteral("precohora"), recno);
    status(1, gravou ? QStringLiteral("Gravado") : QStringLiteral("Não gravado"));
    // The row was written by GravaAlteracoes, so the pending edit is dropped and the list read
    // again; after a failed write the list goes back to what the table holds. recno was taken
    // beforehand to find the same row again after the refresh.
    p.cancela();
    p.atualiza();
    p.localiza(QStringLiteral("recno"), recno);
    // Stops the normal post, which would otherwise follow this event. The silent abort is thus the
    // usual end of an edit, not a sign of failure; the status text tells which it was.
    AbortaSilenciosamente();
}
