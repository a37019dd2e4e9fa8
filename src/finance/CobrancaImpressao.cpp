/*
 * Fills the work tables behind the collection desk's printouts and builds the fixed texts of its
 * letters and receipt. The table builders read the desk's open list row by row and write to the
 * temporary database, while customer and company data come from the network one. Each builder
 * first empties its table and gives up if that fails, so old rows never mix with new ones. The
 * listing and the debit notice share recpagtp, so building one discards the other and each has to
 * be printed before the next is built. The remaining functions only look up a record or compose
 * text.
 */
#include "finance/CobrancaImpressao.h"

#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "finance/CobrancaArquivos.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"

#include <QLocale>
#include <QStringList>

namespace {

// Both accessors go through FormProceda on every call, so it must exist before anything here runs.
Conexao& rede() { return FormProceda->ZelvarRede; }
Conexao& tmp() { return FormProceda->Tmp; }

// Gives a date ready to be joined into a values list. A missing or invalid date becomes the bare
// word null, so a receivable without an issue date still makes a well-formed insert.
QString Data(const QVariant& v) {
    const QDate d = v.toDate();
    return d.isValid() ? DataSql(DataParaTexto(d)) : QStringLiteral("null");
}

}  // namespace

// Returns how many rows were really inserted, which can be fewer than the list shows. Zero also
// covers a table that could not be emptied and a closed list.
int MontaListagemSintetica(const TCobrancaArquivos& m) {
    // Shown by the executor; no rows are added to the last listing's.
    if (!ExecutaSql(QStringLiteral("delete from recpagtp"), &tmp())) return 0;
    const Consulta& q = m.RecPag;
    // The table is already empty at this point, so a closed list leaves a blank listing and not
    // the rows of the last one.
    if (!q.ativo()) return 0;
    const QStringList marcas = m.Marcas();
    // Column positions are looked up once, before the loop. Cells are then read by row number,
    // which needs no move of the list's current record.
    const auto col = [&](const char* nome) { return q.indiceCampo(QString::fromLatin1(nome)); };
    const int cRecno = col("recno"), cEmpresa = col("empresa"), cCliente = col("cliente"), cDoc = col("documento"),
              cEmissao = col("datadocumento"), cVenc = col("datavencimento"), cValor = col("valorprevisto"),
              cNumero = col("numerodocumento"), cForma = col("formapagamento");
    int linhas = 0;
    for (int i = 0; i < q.totalRegistros(); ++i) {
        // Marks are recnos compared as text. With no mark the whole list is printed; with 3 marks
        // in a list of 10, only those 3 rows go on.
        if (!marcas.isEmpty() && !marcas.contains(q.valorNaLinha(i, cRecno).toString())) continue;
        const QString cliente = q.valorNaLinha(i, cCliente).toString();
        const QDate vencimento = q.valorNaLinha(i, cVenc).toDate();
        // An amount that does not parse falls back to the default Dinheiro, so the row is still
        // listed instead of being dropped.
        const Dinheiro valor = Dinheiro::deTextoSql(q.valorNaLinha(i, cValor).toString()).value_or(Dinheiro());
        QString telefone;
        Consulta c(&rede());
        // The receivable's cliente text is matched against the customer's fantasia, not against an
        // id. The lookup runs again for each listed row because the list may mix customers.
        c.setSql(QStringLiteral("select fonecomercial,foneresidencial from cliente where fantasia=") + Aspas(cliente));
        // The commercial phone wins unless it is blank after trimming; then the residential one is
        // used. A failed query or an unknown customer leaves the phone empty and the row is still
        // inserted.
        if (c.abre() && !c.vazio())
            telefone = c.campo(0).comoTextoSql().trimmed().isEmpty() ? c.campo(1).comoTextoSql() : c.campo(0).comoTextoSql();
        // The listing's corrected value goes with the row: the listing sums it
        // and it is the configured rates' one, not the customer's.
        if (ExecutaSql(QStringLiteral("insert into recpagtp (empresa,cliente,documento,datadocumento,datavencimento,valorprevisto,"
                                      "telefone,numerodocumento,formapagamento,corrigido)  values (") +
                           QStringList{Aspas(q.valorNaLinha(i, cEmpresa).toString()), Aspas(cliente),
                                       Aspas(q.valorNaLinha(i, cDoc).toString()), Data(q.valorNaLinha(i, cEmissao)),
                                       Data(q.valorNaLinha(i, cVenc)), FloatSql(q.valorNaLinha(i, cValor).toDouble()),
                                       Aspas(telefone), Aspas(q.valorNaLinha(i, cNumero).toString()),
                                       Aspas(q.valorNaLinha(i, cForma).toString()),
                                       Aspas(CorrigidoListagemCobranca(valor, vencimento, m.hoje()).textoSql())}
                               .join(u',') +
                           u')',
                       &tmp()))
            ++linhas;
    }
    // A refused insert does not stop the loop; that row is just not counted.
    return linhas;
}

// Copies the list to the letter's table and returns the sum of the amounts that got in. If 100,00
// is inserted and 50,00 is refused, the result is 100,00, so the total agrees with the printed
// lines.
Dinheiro MontaLinhasCarta(const TCobrancaArquivos& m) {
    Dinheiro total;
    // Shown by the executor; no lines are added to the last letter's.
    if (!ExecutaSql(QStringLiteral("delete from parcela"), &tmp())) return total;
    const Consulta& q = m.RecPag;
    if (!q.ativo()) return total;
    const auto col = [&](const char* nome) { return q.indiceCampo(QString::fromLatin1(nome)); };
    const int cDoc = col("documento"), cForma = col("formapagamento"), cVenc = col("datavencimento"),
              cValor = col("valorprevisto"), cNumero = col("numerodocumento");
    // Neither marks nor customer are tested here: every row the list holds becomes a line of the
    // letter, so the list's filter alone decides the content.
    for (int i = 0; i < q.totalRegistros(); ++i) {
        const Dinheiro v = Dinheiro::deTextoSql(q.valorNaLinha(i, cValor).toString()).value_or(Dinheiro());
        // Banco receives the payment form, and Cheque only the first 10 characters of the document
        // number: "123456789012" is stored as "1234567890". Valor is written from the same v that
        // is added to the total.
        if (ExecutaSql(QStringLiteral("insert into parcela (Documento,Banco,Vencimento,Valor,Cheque) values (") +
                           QStringList{Aspas(q.valorNaLinha(i, cDoc).toString()), Aspas(q.valorNaLinha(i, cForma).toString()),
                                       Data(q.valorNaLinha(i, cVenc)), Aspas(v.textoSql()),
                                       Aspas(q.valorNaLinha(i, cNumero).toString().left(10))}
                               .join(u',') +
                           u')',
                       &tmp()))
            total += v;
    }
    return total;
}

QString CpfCnpjRecibo(const QString& cpf, const QString& cgc) {
    // An unfilled input mask is not blank after trimming, since its separators remain, hence the
    // second test. That test compares the whole text exactly as stored. When cgc is blank too, the
    // result is blank.
    return cpf.trimmed().isEmpty() || cpf == u".   .  -" ? cgc : cpf;
}

// ---- letters and the agreement ----------------------------------------------------------------

QString LinhaDataCobranca(const QString& cidadeEstado, const QDate& data) {
    return cidadeEstado + QStringLiteral(", ") + DiaSemana(data) + u' ' + DataExtenso(data);
}

// Composes the text before and after the table of debts. The address appears only in letters 1 to
// 3, and the free message in all but letter 3.
TextosCarta TextosCartaCobranca(int carta, const QString& endereco, const QString& mensagem) {
    // These pieces are built once, on the first call, and each uses the ones above it, so their
    // order matters.
    static const QString rl = QStringLiteral("\r\n");
    static const QString rl2 = rl + rl;
    static const QString recuo = QStringLiteral("       ");
    static const QString fecho = recuo + QStringLiteral("Agradecemos a atenção dispensada.") + rl2 + recuo +
                                 QStringLiteral("Para facilitar o seu atendimento apresente esta notificação.");
    // Shared by letter 1 and the default letter; a change of wording here reaches both.
    static const QString abertura1 = recuo + QStringLiteral("Informamos que encontra-se em nosso poder, títulos de sua "
                                                            "responsabilidade acusando falta de pagamento, conforme relacionado abaixo.");
    TextosCarta t;
    // Set before the switch from the number as given; the default branch overwrites it.
    t.tipo = QStringLiteral("Carta ") + QString::number(carta);
    switch (carta) {
    case 1:
        t.texto1 = abertura1;
        t.texto2 = recuo + QStringLiteral("Solicitamos a gentileza de comparecer em nosso escritório, a ") + endereco +
                   QStringLiteral(" para juntos encontrarmos uma solução da melhor forma possível.") + rl2 + recuo +
                   QStringLiteral("O seu comparecimento, evitará a contínua cobrança de encargos moratórios.") + rl2 + recuo +
                   mensagem + rl2 + fecho;
        break;
    case 2:
        t.texto1 = recuo + QStringLiteral("Apesar de os títulos vencidos relacionados a seguir terem sido objeto de varios "
                                          "telefonemas na tentativa de solucionar amigavelmente a dívida, ainda não recebemos "
                                          "nenhum posicionamento favorável de sua parte.");
        t.texto2 = recuo + QStringLiteral("Aguardamos seu comparecimento para tratar da pendência em pauta, tão logo receba esta "
                                          "correspondência, em nosso escritório situado a ") +
                   endereco + rl2 + recuo + QStringLiteral("Tal providência ajudará a encontrarmos uma solução amigável.") + rl2 +
                   recuo + mensagem + rl2 + fecho;
        break;
    case 3:
        t.texto1 = recuo + QStringLiteral("Precisamos da URGENTE quitação do(s) título(s) abaixo relacionado(s).");
        // This letter ends with its own thanks in place of the shared closing, and the message
        // argument is ignored.
        t.texto2 = recuo +
                   QStringLiteral("Após nossos diversos telefonemas nas últimas semanas, nós certamente aguardávamos seu "
                                  "comparecimento até o presente momento. Ou, ao menos, um cordial posicionamento.") +
                   rl2 + recuo +
                   QStringLiteral("Considerando seguidas tentativas amigáveis de cobrança cabe a nós, respeitosa e amigavelmente "
                                  "alertá-lo de que o descumprimento a esta nossa última tentativa de receber a dívida, até 03 "
                                  "(três) dias após o recebimento desta, acarretará incontinenti na propositura das sanções "
                                  "cabíveis. Solicitamos poupar a ambos o dispêncio de tempo, esforço e capital. Basta comparecer "
                                  "das 08:00 as 18:00 em nosso escritório situado à ") +
                   endereco + QStringLiteral(" para encontrarmos uma solução.") + rl2 + recuo +
                   QStringLiteral("Agradecemos o pronto atendimento,");
        break;
    case 4:
        // The only letter that switches the table off. Its first text is therefore just a line
        // break, with no mention of debts listed below.
        t.tabela = false;
        t.texto1 = rl;
        // The message goes in without the indent used by the other paragraphs. The eight line
        // breaks after it leave room for a signature above the ruled line.
        t.texto2 = recuo +
                   QStringLiteral("Encontra-se em nosso poder para COBRANÇA título de crédito de responsabilidade V.Sa. tendo "
                                  "como credor.") +
                   rl2 + recuo +
                   QStringLiteral("Outrossim, informamos que, não sendo possível e amigável seremos obrigados a requerer a "
                                  "falência dessa empresa, com sérias sonsequências para os sócios da mesma.") +
                   rl2 + recuo +
                   QStringLiteral("Todavia, havendo interesse de V.Sa. em evitar tal medida compareça em nossa Assessoria "
                                  "Jurídica em 48 (quarenta e oito horas), juntos buscaremos composição.") +
                   rl2 + mensagem + rl.repeated(8) + QStringLiteral("                                    ______________________________") +
                   rl2 + QStringLiteral("                                    DEPARTAMENTO DE COBRANÇA");
        break;
    // Any number outside 1 to 4 lands here, so a call with 9 yields the text and the title of
    // "Carta 5".
    default:
        t.tipo = QStringLiteral("Carta 5");
        t.texto1 = abertura1;
        t.texto2 = recuo +
                   QStringLiteral("Após diversas tentativas não obtivemos sucesso na negociação através de contato telefônico,  "
                                  "viemos através desta solicitar posicionamento quanto a quitação dos débitos descritos, sob "
                                  "pena  de protesto automático de titulo e inclusão no SPC/SERASA.       ") +
                   mensagem + rl2 + fecho + rl + recuo +
                   QStringLiteral("Se até o recebimento desta, V.Sa. tiver quitado seu débito, desconsidere esta cobrança.");
        break;
    }
    return t;
}

// Looks the customer up by fantasia and takes the first row found. A failed query and an unknown
// name give the same result: empty fields with encontrado false, which callers must test if the
// difference from blank data matters.
ClienteCobranca LeClienteCobranca(const QString& fantasia) {
    ClienteCobranca c;
    Consulta q(&rede());
    q.setSql(QStringLiteral("select * from cliente where Fantasia=") + Aspas(fantasia));
    if (!q.abre() || q.vazio()) return c;
    // The query selects every column, so each one is asked for by name and a column absent from
    // the table reads as empty text.
    const auto v = [&](const char* nome) {
        const Campo f = q.campoSeExiste(QString::fromLatin1(nome));
        return f.valido() ? f.comoTextoSql() : QString();
    };
    c.encontrado = true;
    c.nome = v("nome");
    c.cpf = v("cpf");
    c.cgc = v("cgc");
    c.endereco = v("endereco");
    c.bairro = v("bairro");
    c.cidade = v("cidade");
    c.uf = v("uf");
    c.cep = v("cep");
    c.foneResidencial = v("foneresidencial");
    c.foneComercial = v("fonecomercial");
    c.logradouro = v("logradouro");
    c.numero = v("numero");
    c.inscricaoEstadual = v("inscricaoestadual");
    return c;
}

QString EnderecoCarta(const ClienteCobranca& c) {
    // Without this test an unknown customer would print a line of bare labels such as "Cep:" and
    // "UF:". For a customer who was found, blank fields do keep their labels.
    if (!c.encontrado) return {};
    return c.endereco + QStringLiteral(", ") + c.bairro + QStringLiteral(", Cep:") + c.cep + QStringLiteral(", Cid:") + c.cidade +
           QStringLiteral(", UF:") + c.uf + QStringLiteral(", Fone Res:") + c.foneResidencial + QStringLiteral(" Fone Com:") +
           c.foneComercial;
}

CredorCobranca LeCredorCobranca(const QString& empresa) {
    CredorCobranca c;
    Consulta q(&rede());
    // The fields are read below by position: razaosocial is 1, endereco 2 and cnpj 3, after recno
    // at 0. Changing the column order here means renumbering those reads.
    q.setSql(QStringLiteral("select recno,razaosocial,endereco,cnpj from empresa where Descricao=") + Aspas(empresa));
    if (!q.abre() || q.vazio()) return c;
    c.encontrado = true;
    c.razaoSocial = q.campo(1).comoTextoSql();
    c.endereco = q.campo(2).comoTextoSql();
    c.cnpj = q.campo(3).comoTextoSql();
    return c;
}

// ---- debit notice and receipt -----------------------------------------------------------------

int MontaAvisoDebito(const TCobrancaArquivos& m) {
    // Shown by the executor; no rows are added to the last notice's.
    if (!ExecutaSql(QStringLiteral("delete from recpagtp"), &tmp())) return 0;
    const Consulta& q = m.RecPag;
    // The emptiness test has to come before the customer is read, because that read takes the
    // current record.
    if (!q.ativo() || q.vazio()) return 0;
    // The notice is for the customer of the current record, whatever is marked; the loop then
    // gathers all of that customer's rows in the list.
    const QString atual = q.campo(u"cliente").comoTextoSql();
    const auto col = [&](const char* nome) { return q.indiceCampo(QString::fromLatin1(nome)); };
    const int cEmpresa = col("empresa"), cCliente = col("cliente"), cDoc = col("documento"), cEmissao = col("datadocumento"),
              cVenc = col("datavencimento"), cValor = col("valorprevisto"), cCorrigido = col("corrigido"),
              cNumero = col("numerodocumento"), cForma = col("formapagamento");
    // Read once, since all the rows share the customer. If the record is not found, the rows are
    // still written with blank name, cgc and phone.
    const ClienteCobranca cli = LeClienteCobranca(atual);
    const QString telefone = cli.foneComercial.trimmed().isEmpty() ? cli.foneResidencial : cli.foneComercial;
    int linhas = 0;
    for (int i = 0; i < q.totalRegistros(); ++i) {
        if (q.valorNaLinha(i, cCliente).toString() != atual) continue;
        const Dinheiro valor = Dinheiro::deTextoSql(q.valorNaLinha(i, cValor).toString()).value_or(Dinheiro());
        // Taken from the list's calculated column and not worked out again, so the notice shows
        // the same figure as the desk. The listing, by contrast, computes its own.
        const Dinheiro corrigido = Dinheiro::deDouble(q.valorNaLinha(i, cCorrigido).toDouble());
        // Some columns carry other data than their names say: valorreal holds the corrected value,
        // endereco the customer's name and clienteconta the cgc. Whatever prints the notice must
        // read them that way.
        if (ExecutaSql(QStringLiteral("insert into recpagtp (empresa,cliente,documento,datadocumento,datavencimento,valorprevisto,"
                                      "valorreal,endereco,clienteconta,telefone,numerodocumento,formapagamento)  values (") +
                           QStringList{Aspas(q.valorNaLinha(i, cEmpresa).toString()), Aspas(atual),
                                       Aspas(q.valorNaLinha(i, cDoc).toString()), Data(q.valorNaLinha(i, cEmissao)),
                                       Data(q.valorNaLinha(i, cVenc)), Aspas(valor.textoSql()), Aspas(corrigido.textoSql()),
                                       Aspas(cli.nome), Aspas(cli.cgc), Aspas(telefone),
                                       Aspas(q.valorNaLinha(i, cNumero).toString()), Aspas(q.valorNaLinha(i, cForma).toString())}
                               .join(u',') +
                           u')',
                       &tmp()))
            ++linhas;
    }
    return linhas;
}

// Lays the receipt out in fixed columns, so it lines up only in a monospaced font. The detail line
// is 78 characters of description, the bar and 10 of value, 89 in all, under a rule of 92.
// "1.234,56" has 8 characters and gets two leading spaces. Padding never cuts: a description of 80
// characters pushes the bar two places to the right.
QStringList LinhasMemoRecibo(const QString& historico, const Dinheiro& valor) {
    const QString traco(92, u'-');
    return {QStringLiteral("                             Descrição                                        |   Valor R$   "),
            traco,
            historico.leftJustified(78, u' ') + u'|' + TextoValorCobranca(valor).rightJustified(10, u' '),
            traco,
            QString(),
            QString(),
            QStringLiteral("Este Recibo foi feito em duas vias de igual teor."),
            QString(),
            QStringLiteral("Servindo assim como comprovante de quitação.")};
}
