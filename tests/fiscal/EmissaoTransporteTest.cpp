// The CT-e and MDF-e from their records to the tax authority's stand-in:
// the build of the models from the rows, the send with its numbering, the
// consultation, the cancellation, the closing and the open-manifest query.
#include "fiscal/MontagemTransporte.h"
#include "fiscal/OperacoesTransporte.h"
#include "platform/db/Conexao.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaClientes.h"
#include "schema/EsquemaEnderecos.h"
#include "schema/EsquemaFiscal.h"
#include "schema/EsquemaTransporte.h"
#include "schema/EsquemaUsuarios.h"
#include "support/AutoridadeTransporteTeste.h"
#include "support/CertificadosTeste.h"
#include "support/ConferenciaNotaTeste.h"
#include "support/DocumentosTransporteTeste.h"
#include "support/EsquemaTeste.h"
#include "support/SqlTeste.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>

using namespace fiscal;

namespace transporte_emissao {

// Three 44-digit access keys, alike but for the model, number, code and check digit. Counting from
// zero, characters 20 and 21 are the model (55 for an NF-e, 57 for a CT-e, 65 for an NFC-e) and
// character 34 is the emission form, 1 in these three. The model digits decide which keys a CT-e
// or a manifest takes up.
const QString Chave55 = QStringLiteral("29261212345678000195550010000000011000000010");
const QString Chave57 = QStringLiteral("29261212345678000195570010000000021000000025");
const QString Chave65 = QStringLiteral("29261212345678000195650010000000031000000030");

// A test inserts its records with insereCte or insereMdfe, takes a context from de(), calls the
// operation under test and then checks two things: the rows left in the database and the requests
// the test authority recorded. The same record ids can serve a CT-e and an MDF-e in one test,
// because the shared child tables carry a type column.
class EmissaoTransporte : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        // Googletest does not leave a derived SetUp when the base one skips or fails fatally, so
        // the check is made here; going on would run SQL without the database the base was to
        // prepare.
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(sefaz.ativo());
        EnsinaTransporte(sefaz);
        const auto declaracoes = DeclaracoesDasListas({&DeclaracoesUsuarios(), &DeclaracoesFiscal(), &DeclaracoesClientes(),
                                                       &DeclaracoesEnderecos(), &DeclaracoesTransporte()});
        // The tables must exist before the inserts below. The name is added to the assertion so
        // that a failing declaration tells which table it was.
        for (const char* t : {"empresa", "contador", "natureza", "cliente", "pais", "cidade", "danfecte", "danfemdfe",
                              "condutores", "lacres", "veiculofiscal", "relacaoreboque", "unidadetransportecarga",
                              "notareferencia", "valepedagio", "ufpercurso", "localcargadescarga", "ordemcoleta", "seguro",
                              "detalhecarga", "obscontribuinte", "obsfisco", "autorizadownload", "codpass"})
            ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoEntre(declaracoes, QString::fromLatin1(t)))) << t;
        // The deletes leave exactly one company and one counter row. Tests read contador without a
        // where clause and take the first value, so a second row would make those checks
        // ambiguous. Both counters start at 0, which makes 1 the first number given.
        sql(QStringLiteral("delete from empresa"));
        sql(QStringLiteral("delete from contador"));
        sql(QStringLiteral("insert into contador (NumCTe, NumMDFe) values (0, 0)"));
        // CNPJs are stored with punctuation on purpose: tests expect 12345678000195 for the issuer
        // and 98765432000198 for the accountant, digits alone. SiglaEstado BA matters too, since
        // the CFOP rules compare the start of the service with the issuer's state.
        sql(QStringLiteral("insert into empresa (descricao, cnpj, razaosocial, fantasia, InscricaoEstadual, Endereco, Numero, "
                           "Bairro, Cidade, cep, SiglaEstado, FaxEstado, seriecte, seriemdfe, rntrc, SpedContadorCnpj) values "
                           "('LOJA','12.345.678/0001-95','TRANSPORTES DE TESTE LTDA','TRANSTESTE','123456789',"
                           "'RUA DAS FLORES','100','CENTRO','SALVADOR','40000-000','BA','(71)3333-4444','1','1',"
                           "'12345678','98.765.432/0001-98')"));
        // Only these three cities have a code. Tests that need a city outside the table use names
        // such as ARACAJU or NOVA CIDADE, so adding those here would break them.
        sql(QStringLiteral("delete from cidade"));
        sql(QStringLiteral("insert into cidade (cidade, cidadecodigo) values ('SALVADOR','2927408'),"
                           "('FEIRA DE SANTANA','2910800'),('RECIFE','2611606')"));
        sql(QStringLiteral("insert into natureza (codigo, descricao) values ('5353','FRETE')"));
        sql(QStringLiteral("insert into pais (pais, codigo) values ('BRASIL','1058')"));
        // The first client has a CNPJ and the other two a CPF, which changes how the state
        // registration is treated. The doubled quote stores the name as O'BRIEN, so finding this
        // recipient also proves that the lookup copes with a quote in the name.
        sql(QStringLiteral("insert into cliente (codigo, fantasia, nome, cgc, cpf, inscricaoestadual, endereco, numero, bairro, "
                           "cidade, uf, cep, pais) values "
                           "('1','REMET','REMETENTE LTDA','11.222.333/0001-81','','987654321','RUA A','1','CENTRO',"
                           "'SALVADOR','BA','40000000','BRASIL'),"
                           "('2','O''BRIEN','BRIEN DESTINO','','529.982.247-25','55443322','RUA B','2','CENTRO',"
                           "'FEIRA DE SANTANA','BA','44000000','BRASIL'),"
                           "('3','PESSOA','PESSOA FISICA','','529.982.247-25','1122','RUA C','3','CENTRO',"
                           "'SALVADOR','BA','40000000','BRASIL')"));
        const auto& c = CertificadosTeste::padrao();
        // The certificate is loaded once into the shared context and de() does not reset it. A
        // test that needs another one changes a copy of the context.
        ASSERT_TRUE(contexto.certificado.carregaArquivo(c.pfxLegado, c.senha));
        contexto.conexao = &rede();
        // The issuer is read from the company row at this moment. A later update of empresa is not
        // seen through contexto.emitente; a test that changes the row has to load the issuer
        // again.
        contexto.emitente = CarregaEmitenteTransporte(QStringLiteral("LOJA"), rede());
        contexto.pastaPrograma = pasta.path();
        contexto.cte.urlQrCode = UrlQrCodeCteTeste();
    }

    void sql(const QString& s) { banco().executa(s); }
    // Gives the first value of the result, or a null string when the query returns no row, so it
    // suits queries that yield one value. Tests that need several columns join them with concat
    // and a separator.
    QString valor(const QString& s) { return banco().consulta(s).value(0); }

    // A CT-e ready to send: Salvador to Feira, one NF-e with a transport
    // unit, a cargo unit and seals, plus a CT-e and an NFC-e key that the
    // layout does not take here.
    void insereCte(int id, const QString& extras = QString()) {
        // The child ids derive from the record's id so that several records can live in one test:
        // for id 1 the references are rows 10 to 12 with id_referencia 100 to 102, and the units
        // are 1000 and 1001. Calling it twice with one id would repeat them all.
        sql(QStringLiteral("insert into danfecte (id_cte, empresa, natureza, serie, uf, cidade, ufdescarregamento, "
                           "cidadedescarregamento, tipotomador, fantasiaremetente, fantasiadestinatario, modalidade, rntrc, "
                           "valortotalcarga, propred, tipodataentrega, dataentregainicio, dataentregafim, operador, "
                           "valorprestacao) values "
                           "(%1,'LOJA','5353','1','BA','SALVADOR','BA','FEIRA DE SANTANA','','REMET','O''BRIEN',"
                           "'Rodoviário','12345678',1500,'MOVEIS','NO PERÍODO','2026-12-13','2026-12-15','ANA',350)")
                .arg(id));
        sql(QStringLiteral("insert into detalhecarga (id_tabela, tipo, cunid, tpmed, qcarga) values (%1,'CTe','KG','PESO',1200)")
                .arg(id));
        // Three keys hang from the same CT-e through id_tabela and tipo. The first one, with
        // id_referencia 100 for id 1, is the NF-e the model is expected to keep, and the transport
        // unit below is attached to that number.
        sql(QStringLiteral("insert into notareferencia (recno, id_tabela, tipo, id_referencia, chave) values "
                           "(%1,%2,'CTe',%3,'%4'),(%5,%2,'CTe',%6,'%7'),(%8,%2,'CTe',%9,'%10')")
                .arg(id * 10).arg(id).arg(id * 100).arg(Chave55)
                .arg(id * 10 + 1).arg(id * 100 + 1).arg(Chave57)
                .arg(id * 10 + 2).arg(id * 100 + 2).arg(Chave65));
        // The two rows form a chain: the transport unit 1000 points at the reference 100, while
        // the cargo unit 1001 points at the transport unit 1000 through the same id_referencia
        // column. The destino letter, T or C, tells the two levels apart.
        sql(QStringLiteral("insert into unidadetransportecarga (id_undtransporte, id_referencia, tipo, destino, tipotransporte, "
                           "identificacao, qtderateada) values (%1,%2,'CTe','T','Rodoviário tração','ABC1234',1),"
                           "(%3,%1,'CTe','C','Outros','CONT1',0)")
                .arg(id * 1000).arg(id * 100).arg(id * 1000 + 1));
        // Each seal belongs to a different unit: L-1 to the transport unit and L-2 to the cargo
        // unit. A model that mixed the levels would show both in the list the test compares with
        // L-1 alone.
        sql(QStringLiteral("insert into lacres (id_undtransporte, tipo, numerolacre, destinolacre) values "
                           "(%1,'CTe','L-1','Transporte'),(%2,'CTe','L-2','Carga')")
                .arg(id * 1000).arg(id * 1000 + 1));
        // The two leading blanks and the long name are deliberate; they exercise the trimming and
        // the cut of the insurer's name.
        sql(QStringLiteral("insert into seguro (id_tabela, tipo, respSeg, xSeg) values (%1,'CTe','Emitente CTe',"
                           "'  SEGURADORA DE CARGAS E TRANSPORTES DO NORDESTE')").arg(id));
        // The extras are a list of assignments applied after the full row exists, so a test states
        // just what differs from a record ready to send. They must hold no marker such as %1: the
        // second arg replaces the lowest marker left, which would then be the one inside the
        // extras.
        if (!extras.isEmpty()) sql(QStringLiteral("update danfecte set %1 where id_cte=%2").arg(extras).arg(id));
    }

    // Inserts a manifest ready to send, from Salvador to Recife, with a tractor, a trailer, a
    // driver and three document keys at the place of unloading. As with the CT-e, the child ids
    // derive from the record's id and the extras are applied last.
    void insereMdfe(int id, const QString& extras = QString()) {
        sql(QStringLiteral("insert into danfemdfe (id_mdfe, empresa, serie, id_veiculo, uf, ufdescarregamento, rntrc, "
                           "emitprestaservicotransp, modalidade, valortotalcarga, undmedidapeso, pesototalcarga) values "
                           "(%1,'LOJA','1',1,'BA','PE','12345678','Transportadora','Rodoviário',1500,'KG',1200)")
                .arg(id));
        // The vehicles are a register shared by the manifests of a test, with fixed ids 1 and 2.
        // They are inserted on the first call alone; without the count, a second manifest would
        // insert the same ids again.
        if (valor(QStringLiteral("select count(*) from VeiculoFiscal")) == u"0") {
            sql(QStringLiteral("insert into VeiculoFiscal (id_veiculo, tipoveiculo, placa, tarakg, capacidadekg, tiporodado, "
                               "tipocarroceria, uf) values (1,'Veículo Tração','ABC1234',8000,20000,'Cavalo mecânico',"
                               "'Fechada/Baú','BA'),(2,'Reboque','XYZ9876',5000,25000,'','Lona','BA')"));
        }
        sql(QStringLiteral("insert into condutores (id_tabela, tipo, nome, Cpf) values (%1,'MDFe','JOSE','529.982.247-25')").arg(id));
        sql(QStringLiteral("insert into RelacaoReboque (id_tabela, tipo, id_veiculo) values (%1,'MDFe',2)").arg(id));
        // The place of unloading gets recno id * 10 + 1, so 11 for manifest 1 and 21 for manifest
        // 2. The document keys below refer to this number and not to the manifest's id.
        sql(QStringLiteral("insert into localcargadescarga (recno, id_tabela, tipo, cargadescarga, cidade, uf) values "
                           "(%1,%2,'MDFe','C','SALVADOR','BA'),(%3,%2,'MDFe','D','RECIFE','PE')")
                .arg(id * 10).arg(id).arg(id * 10 + 1));
        // Here id_tabela is the recno of the place of unloading, since a manifest lists documents
        // by place. The references start at id * 100 + 50, which keeps them apart from those of a
        // CT-e with the same id: 150 to 152 against 100 to 102.
        sql(QStringLiteral("insert into notareferencia (id_tabela, tipo, id_referencia, chave) values "
                           "(%1,'MDFe',%2,'%3'),(%1,'MDFe',%4,'%5'),(%1,'MDFe',%6,'%7')")
                .arg(id * 10 + 1).arg(id * 100 + 50).arg(Chave57).arg(id * 100 + 51).arg(Chave55)
                .arg(id * 100 + 52).arg(Chave65));
        // The unit hangs from reference id * 100 + 51, the NF-e. Its plate is in lower case
        // because the model is expected to carry it as ABC1234.
        sql(QStringLiteral("insert into unidadetransportecarga (id_undtransporte, id_referencia, tipo, destino, tipotransporte, "
                           "identificacao) values (%1,%2,'MDFe','T','Rodoviário tração','abc1234')")
                .arg(id * 1000 + 500).arg(id * 100 + 51));
        if (!extras.isEmpty()) sql(QStringLiteral("update danfemdfe set %1 where id_mdfe=%2").arg(extras).arg(id));
    }

    // Points the shared context at one document type and returns it by reference, so a change made
    // through the result stays for the next call. It sets the type, the client and the schema
    // folder and leaves the rest as it was. Tests that alter settings therefore copy the result
    // first, and alter the copy after this call.
    ContextoTransporte& de(TipoTransporte tipo) {
        contexto.tipo = tipo;
        // The emplace destroys the previous client before making the new one, and the context
        // holds a plain pointer to it. The pointer is set again right after, and a context copied
        // earlier should not be used once the type has changed.
        cliente.emplace(ClienteTransporteTeste(
            sefaz, tipo == TipoTransporte::CTe ? ModeloTransporte::CTe : ModeloTransporte::MDFe));
        contexto.cliente = &*cliente;
        contexto.pastaSchemas = tipo == TipoTransporte::CTe ? PastaSchemasCteTeste() : PastaSchemasMdfeTeste();
        return contexto;
    }
    // No record took a number, no counter moved, nothing reached the authority.
    void nadaNumeradoNemEnviado() {
        // Counts rows whose number is null or not across the whole table, and the authority's list
        // covers the whole test. The check therefore has to run before the first send that is
        // meant to succeed.
        EXPECT_EQ(valor(QStringLiteral("select count(*) from danfecte where nf is not null")), QStringLiteral("0"));
        EXPECT_EQ(valor(QStringLiteral("select count(*) from danfemdfe where nf is not null")), QStringLiteral("0"));
        EXPECT_EQ(valor(QStringLiteral("select concat(NumCTe,'|',NumMDFe) from contador")), QStringLiteral("0|0"));
        EXPECT_TRUE(sefaz.requisicoes().isEmpty());
    }
    // Counts the recorded requests by their message name, such as CTe, enviMDFe or eventoCTe.
    // Comparing the count before and after a call shows whether that call reached the authority,
    // whatever its result said.
    int requisicoes(const QString& mensagem) {
        int n = 0;
        for (const auto& r : sefaz.requisicoes()) n += r.mensagem == mensagem;
        return n;
    }

    // Declared before the client that is built on it, so it is destroyed after the client.
    AutoridadeFiscalTeste sefaz;
    // Held in an optional because de() builds a new client for the document type at hand; it is
    // empty until the first call.
    std::optional<ClienteTransporte> cliente;
    ContextoTransporte contexto;
    // Stands for the program's folder: the documents' files land in its cte and nfe subfolders and
    // vanish with the fixture, so no test finds the files of another.
    QTemporaryDir pasta;
};

// Builds the model straight from the rows, without sending, so that each rule of the mapping can
// be checked on its own field. The first record is complete and must pass the schema; the second
// has gaps, which show what the builder leaves out and how the schema reports it.
TEST_F(EmissaoTransporte, ModeloDoCteVemDosRegistros) {
    insereCte(1);
    // The taker is of the kind Outros but no taker name is given, the sender is a person with a
    // CPF, and the delivery has a start date and no end. Each of the three leads to a check on the
    // second model below.
    insereCte(2, QStringLiteral("tipotomador='Outros', fantasiaremetente='PESSOA', tipodataentrega='NA DATA', "
                                 "dataentregafim=null"));
    FalhaMontagem falha;
    OpcoesCte previa;
    previa.previa = true;
    const auto d = MontaModeloCte(rede(), 1, contexto.emitente, previa, &falha);
    ASSERT_TRUE(d) << falha.mensagem.toStdString();
    EXPECT_EQ(d->ide.toma, 0);                        // blank taker: the sender
    ASSERT_EQ(d->notas.size(), 1);                    // only the model-55 key
    EXPECT_EQ(d->notas.first().chave, Chave55);
    const auto& u = d->notas.first().unidades;
    ASSERT_EQ(u.size(), 1);
    EXPECT_EQ(u.first().idUnidTransp, QStringLiteral("ABC1234"));
    // L-2 must not appear here, as it belongs to the cargo unit nested in this transport unit.
    EXPECT_EQ(u.first().lacres, QStringList{QStringLiteral("L-1")});
    ASSERT_EQ(u.first().cargas.size(), 1);
    // The cargo unit's kind is stored as the text Outros and becomes code 4.
    EXPECT_EQ(u.first().cargas.first().tpUnidCarga, 4);
    // The expected name has 28 characters. With the two leading blanks of the stored text that
    // makes 30, so the value fits a cut at 30 followed by trimming. Trimming first and cutting
    // afterwards would give SEGURADORA DE CARGAS E TRANSPO instead.
    EXPECT_EQ(d->seguros.first().xSeg, QStringLiteral("SEGURADORA DE CARGAS E TRANS"));
    // The stored text for who answers for the insurance, Emitente CTe, becomes code 4.
    EXPECT_EQ(d->seguros.first().respSeg, 4);
    EXPECT_EQ(d->rodo.dPrev, QDate(2026, 12, 15));    // both dates: the end
    ASSERT_TRUE(d->dest);                             // found by a quoted name
    // The punctuation of the register's 529.982.247-25 is gone. This recipient keeps its state
    // registration although it has a CPF, unlike the sender of the second record.
    EXPECT_EQ(d->dest->CPF, QStringLiteral("52998224725"));
    EXPECT_EQ(d->dest->IE, QStringLiteral("55443322"));
    // The client's row has just the city name; the code comes from the cidade table.
    EXPECT_EQ(d->dest->endereco.cMun, QStringLiteral("2910800"));
    EXPECT_EQ(d->rem->IE, QStringLiteral("987654321"));
    // The one party authorised to download the XML is the accountant of the company row, taken
    // from SpedContadorCnpj with its punctuation removed.
    EXPECT_EQ(d->autXML, QStringList{QStringLiteral("98765432000198")});
    const auto valido = cte::ValidaXmlCte(cte::GeraXmlCte(*d), PastaSchemasCteTeste());
    EXPECT_TRUE(valido.valido) << valido.erros.join(u'\n').toStdString();

    // No failure object is passed: the builder still returns a model for this incomplete record,
    // and the gap shows up in the schema check.
    const auto outros = MontaModeloCte(rede(), 2, contexto.emitente, previa);
    ASSERT_TRUE(outros);
    EXPECT_EQ(outros->ide.toma, 4);
    EXPECT_FALSE(outros->ide.toma4);                  // no taker's name: the code alone
    EXPECT_TRUE(outros->rem->IE.isEmpty());           // a sender with a CPF gets no IE
    // With a single date, the start date 13 December is the one taken.
    EXPECT_EQ(outros->rodo.dPrev, QDate(2026, 12, 13));
    const auto conf = cte::ValidaXmlCte(cte::GeraXmlCte(*outros), PastaSchemasCteTeste());
    // The code 4 calls for a toma4 group with the taker's data. The builder leaves the group out
    // for want of a name, and the validator has to name that very field as the one at fault.
    EXPECT_EQ(conf.campo, QStringLiteral("toma4")) << conf.erros.join(u'\n').toStdString();

    // A record id that does not exist gives an empty result, and the caller may omit the failure
    // object.
    EXPECT_FALSE(MontaModeloCte(rede(), 99, contexto.emitente, {}));
    OpcoesCte svc;
    // The option's number is the position in the settings and not the code that goes in the XML:
    // across these tests 0 gives tpEmis 1, 1 gives 4 and 3 gives 7. A contingency form also needs
    // its reason, which is missing on this first attempt.
    svc.formaEmissao = 3;
    EXPECT_FALSE(MontaModeloCte(rede(), 1, contexto.emitente, svc, &falha));
    EXPECT_TRUE(falha.mensagem.contains(QStringLiteral("para contingência é necessário preencher o motivo")));
    svc.motivoContingencia = QStringLiteral("Problemas técnicos com a SEFAZ");
    svc.dataHoraContingencia = QDateTime::currentDateTime();
    const auto contingencia = MontaModeloCte(rede(), 1, contexto.emitente, svc);
    ASSERT_TRUE(contingencia);
    EXPECT_EQ(contingencia->ide.tpEmis, 7);
    EXPECT_EQ(contingencia->ide.xJust, svc.motivoContingencia);

    // The company register's Simples Nacional switch gives the regime.
    EXPECT_EQ(d->CRT, 3);
    sql(QStringLiteral("update empresa set empresasimplesnacional='T'"));
    // The issuer is loaded again on purpose; the one in the context was read in SetUp, before the
    // update, and would still give regime 3.
    const auto simples = MontaModeloCte(rede(), 1, CarregaEmitenteTransporte(QStringLiteral("LOJA"), rede()), previa);
    ASSERT_TRUE(simples);
    EXPECT_EQ(simples->CRT, 1);
}

// The authority authorises, but the record cannot take the answer (a
// trigger of the server refuses the write): the send fails and says so, the
// record claims no authorisation, a second send is refused without reaching
// the authority, and once the server takes writes again the consultation
// repairs the record with the authorised XML kept in the document's file.
TEST_F(EmissaoTransporte, RegistroRecusadoDepoisDaAutorizacao) {
    insereCte(1);
    insereMdfe(1);
    for (TipoTransporte tipo : {TipoTransporte::CTe, TipoTransporte::MDFe}) {
        const bool cte = tipo == TipoTransporte::CTe;
        SCOPED_TRACE(cte ? "CT-e" : "MDF-e");
        const QString tabela = Definicao(tipo).tabela, colId = Definicao(tipo).colunaId;
        const QString gatilho = QStringLiteral("recusa_") + tabela;
        // Drops the trigger when the iteration ends, also if an exception leaves it early. A
        // trigger left on the table would refuse the authorised status to whatever writes there
        // next. The drop uses if exists because the normal path has already removed the trigger by
        // then.
        struct Remove {
            std::function<void()> f;
            ~Remove() { f(); }
        } remove{[this, gatilho] { sql(QStringLiteral("drop trigger if exists ") + gatilho); }};
        // The trigger refuses an update only when it sets the status to Autorizado. The writes
        // that come earlier, such as the number, still go through, so the failure falls exactly
        // between the authority's answer and its recording.
        sql(QStringLiteral("create trigger %1 before update on %2 for each row begin "
                           "if new.autorizacao='Autorizado' then "
                           "signal sqlstate '45000' set message_text='gravacao recusada pelo servidor'; "
                           "end if; end")
                .arg(gatilho, tabela));
        const QString envio = cte ? QStringLiteral("CTe") : QStringLiteral("enviMDFe");

        const ResultadoTransporte r = EnviaTransporte(de(tipo), 1);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.autorizacao.isEmpty());
        // The result is not ok, yet it offers the consultation: the document exists at the
        // authority, and asking for its situation is the way to bring the record in line.
        EXPECT_TRUE(r.ofereceConsulta);
        // The message must carry the protocol as well as the server's own refusal text, since at
        // this point the record holds neither the protocol nor the authorised XML.
        EXPECT_TRUE(r.mensagem.contains(QStringLiteral("a SEFAZ autorizou o documento (protocolo 129260000000001)")))
            << r.mensagem.toStdString();
        EXPECT_TRUE(r.mensagem.contains(QStringLiteral("gravacao recusada pelo servidor"))) << r.mensagem.toStdString();
        // The ifnull calls are needed because concat gives null when one of its arguments is null.
        // The expected text, a bar and a zero, means a blank status and no authorised XML at all.
        EXPECT_EQ(valor(QStringLiteral("select concat(ifnull(autorizacao,''),'|',length(ifnull(xmlautorizado,''))) "
                                       "from %1 where %2=1")
                            .arg(tabela, colId)),
                  QStringLiteral("|0"));
        EXPECT_EQ(requisicoes(envio), 1);

        // The record does not say that it is authorised, so a refusal based on the status alone
        // would let this second send through. The request count stays at 1, which proves that the
        // document was held back before the authority.
        const ResultadoTransporte de_novo = EnviaTransporte(de(tipo), 1);
        EXPECT_FALSE(de_novo.ok);
        EXPECT_TRUE(de_novo.ofereceConsulta);
        EXPECT_TRUE(de_novo.mensagem.contains(QStringLiteral("não será enviado novamente"))) << de_novo.mensagem.toStdString();
        EXPECT_EQ(requisicoes(envio), 1);

        // While the server still refuses, the consultation says so and claims nothing.
        ResultadoTransporte consulta = ConsultaTransporte(de(tipo), 1);
        EXPECT_FALSE(consulta.ok);
        EXPECT_TRUE(consulta.autorizacao.isEmpty());
        EXPECT_TRUE(consulta.mensagem.contains(QStringLiteral("não pôde ser gravado"))) << consulta.mensagem.toStdString();

        // From here on the server accepts the write. The same consultation that failed above now
        // succeeds, so repeating it is a valid way to recover.
        sql(QStringLiteral("drop trigger ") + gatilho);
        consulta = ConsultaTransporte(de(tipo), 1);
        EXPECT_TRUE(consulta.ok) << consulta.mensagem.toStdString();
        EXPECT_EQ(consulta.autorizacao, QStringLiteral("Autorizado"));
        const QString xml = valor(QStringLiteral("select xmlautorizado from %1 where %2=1").arg(tabela, colId));
        EXPECT_TRUE(xml.contains(QStringLiteral("<nProt>129260000000001</nProt>")));
        // The processed wrapper, cteProc or mdfeProc, shows that what is stored is the document
        // together with its protocol and not the bare document that was sent.
        EXPECT_TRUE(xml.contains(cte ? QStringLiteral("<cteProc") : QStringLiteral("<mdfeProc")));
    }
}

// Uses the manifest's rows alone, without sending. The first record is complete and passes the
// schema; the second has neither a cargo value nor a unit of weight and shows the builder's
// defaults.
TEST_F(EmissaoTransporte, ModeloDoMdfeVemDosRegistros) {
    insereMdfe(1);
    insereMdfe(2, QStringLiteral("valortotalcarga=0, undmedidapeso=''"));
    OpcoesMdfe previa;
    previa.previa = true;
    const auto d = MontaModeloMdfe(rede(), 1, contexto.emitente, previa);
    ASSERT_TRUE(d);
    // Three keys were inserted at the place of unloading, but the totals count one CT-e and one
    // NF-e: the NFC-e is left out of the manifest.
    EXPECT_EQ(d->tot.qCTe, 1);
    EXPECT_EQ(d->tot.qNFe, 1);
    ASSERT_EQ(d->descargas.size(), 1);
    EXPECT_EQ(d->descargas.first().municipio.cMun, QStringLiteral("2611606"));
    ASSERT_EQ(d->descargas.first().nfes.size(), 1);
    // The unit was stored as abc1234 under the NF-e's reference, so this checks both the upper
    // case and the link to the right document.
    EXPECT_EQ(d->descargas.first().nfes.first().unidades.first().idUnidTransp, QStringLiteral("ABC1234"));
    // The unit KG becomes code 01.
    EXPECT_EQ(d->tot.cUnid, QStringLiteral("01"));
    ASSERT_TRUE(d->rodo.tracao);
    // The vehicle's kind of wheelset is stored as text, and Cavalo mecânico becomes code 03.
    EXPECT_EQ(d->rodo.tracao->veiculo.tpRod, QStringLiteral("03"));
    EXPECT_EQ(d->rodo.tracao->condutores.first().CPF, QStringLiteral("52998224725"));
    ASSERT_EQ(d->rodo.reboques.size(), 1);
    EXPECT_EQ(d->rodo.reboques.first().tpCar, QStringLiteral("00"));  // a body outside the list
    const auto valido = mdfe::ValidaXmlMdfe(mdfe::GeraXmlMdfe(*d), PastaSchemasMdfeTeste());
    EXPECT_TRUE(valido.valido) << valido.erros.join(u'\n').toStdString();

    const auto vazio = MontaModeloMdfe(rede(), 2, contexto.emitente, {});
    ASSERT_TRUE(vazio);
    // A cargo value of zero counts as not informed, so the field stays unset instead of carrying
    // 0.
    EXPECT_FALSE(vazio->tot.vCarga);
    // A blank unit falls to code 03 in the builder, whereas a unit filled in with an unknown text,
    // such as UND, is refused by the send.
    EXPECT_EQ(vazio->tot.cUnid, QStringLiteral("03"));
}

// A record without a number takes the next one and is authorised: the key
// is the document's, the processed XML is stored and written.  Sending it
// again is refused and offers the consultation.
TEST_F(EmissaoTransporte, EnvioNumeraAutorizaEGuarda) {
    insereCte(1);
    insereMdfe(1);
    for (TipoTransporte tipo : {TipoTransporte::CTe, TipoTransporte::MDFe}) {
        const bool cte = tipo == TipoTransporte::CTe;
        SCOPED_TRACE(cte ? "CT-e" : "MDF-e");
        const QString tabela = Definicao(tipo).tabela, colId = Definicao(tipo).colunaId;
        const ResultadoTransporte r = EnviaTransporte(de(tipo), 1);
        ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
        EXPECT_EQ(r.autorizacao, QStringLiteral("Autorizado"));
        // Keep in mind that concat_ws skips null arguments: were a column null, the parts after it
        // would move one place to the left. The checks on every position below would then fail,
        // which is how a missing value shows itself.
        const QStringList linha = banco().consulta(
            QStringLiteral("select concat_ws('|', nf, autorizacao, ambiente, %1, emissao is not null) from %2 where %3=1")
                .arg(Definicao(tipo).colunaChave, tabela, colId));
        ASSERT_EQ(linha.size(), 1);
        const QStringList partes = linha.first().split(u'|');
        // The number is stored as text, padded with zeros to eight digits.
        EXPECT_EQ(partes.value(0), QStringLiteral("00000001"));
        EXPECT_EQ(partes.value(1), QStringLiteral("Autorizado"));
        EXPECT_EQ(partes.value(2), QStringLiteral("Homologação"));
        const QString chave = partes.value(3);
        EXPECT_EQ(chave.size(), 44);
        const QString xml = valor(QStringLiteral("select xmlautorizado from %1 where %2=1").arg(tabela, colId));
        // The Id attribute is the document's prefix followed by the key. Comparing it with the key
        // column proves that the record and the signed document speak of the same key.
        EXPECT_TRUE(xml.contains((cte ? QStringLiteral("Id=\"CTe") : QStringLiteral("Id=\"MDFe")) + chave));
        EXPECT_TRUE(xml.contains(QStringLiteral("<nProt>129260000000001</nProt>")));
        // The two types keep their files differently: a CT-e goes to cte with the suffix -cte.xml,
        // an MDF-e to nfe under the bare key with no extension.
        const QString arquivo = cte ? pasta.filePath(QStringLiteral("cte/") + chave + QStringLiteral("-cte.xml"))
                                    : pasta.filePath(QStringLiteral("nfe/") + chave);
        EXPECT_TRUE(QFile::exists(arquivo)) << arquivo.toStdString();

        // In the normal form the QR code has just the key and the environment; the EPEC's adds a
        // signature. The ampersand is written as an entity because the text is searched in the raw
        // XML.
        if (cte) EXPECT_TRUE(xml.contains(QStringLiteral("<qrCodCTe>%1?chCTe=%2&amp;tpAmb=2</qrCodCTe>")
                                              .arg(UrlQrCodeCteTeste(), chave)));
        // The count is taken between the two sends, so the comparison after the second one shows
        // that it made no request.
        const int envios = requisicoes(cte ? QStringLiteral("CTe") : QStringLiteral("enviMDFe"));
        const ResultadoTransporte de_novo = EnviaTransporte(de(tipo), 1);
        EXPECT_FALSE(de_novo.ok);
        EXPECT_TRUE(de_novo.ofereceConsulta);
        EXPECT_EQ(requisicoes(cte ? QStringLiteral("CTe") : QStringLiteral("enviMDFe")), envios);
    }
    // Covers every request of the test for both types. The signature is checked where the request
    // has one, as not every message has to be signed.
    for (const auto& r : sefaz.requisicoes()) {
        EXPECT_TRUE(r.schemaValido) << r.mensagem.toStdString() << r.errosSchema.join(u'\n').toStdString();
        if (r.assinada) EXPECT_TRUE(r.assinaturaValida);
    }
}

// A refused send leaves "Pendente" with its number, and the next send uses
// the same number.
TEST_F(EmissaoTransporte, FalhaDeixaPendenteComONumero) {
    insereCte(1);
    // Scripts one answer for the next CTe message. Once it is used the authority goes back to its
    // usual reply, which is why the second send below is authorised without further setting.
    sefaz.roteiro(QStringLiteral("CTe"), {539});
    ResultadoTransporte r = EnviaTransporte(de(TipoTransporte::CTe), 1);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.mensagem.startsWith(QStringLiteral("539"))) << r.mensagem.toStdString();
    EXPECT_EQ(valor(QStringLiteral("select concat(nf,'|',autorizacao) from danfecte")), QStringLiteral("00000001|Pendente"));
    r = EnviaTransporte(de(TipoTransporte::CTe), 1);
    EXPECT_TRUE(r.ok) << r.mensagem.toStdString();
    EXPECT_EQ(valor(QStringLiteral("select concat(nf,'|',autorizacao) from danfecte")), QStringLiteral("00000001|Autorizado"));
    // The counter rose once for two sends: the number was taken on the first and kept in the
    // record.
    EXPECT_EQ(valor(QStringLiteral("select NumCTe from contador")), QStringLiteral("1"));
}

// What the settings or the layout refuse is refused before a number is taken.
TEST_F(EmissaoTransporte, RecusasAntesDoNumero) {
    // The first CT-e is complete and is refused through the settings alone. The second and the
    // third have the fault in the record, and it shows when the form is set to EPEC.
    insereCte(1);
    insereCte(2, QStringLiteral("tipoemissao='Substituto'"));
    insereCte(3, QStringLiteral("fantasiaremetente=''"));
    insereMdfe(1, QStringLiteral("undmedidapeso='UND'"));
    insereMdfe(2);
    const struct { const char* nome; TipoTransporte tipo; qint64 id; std::function<void(ContextoTransporte&)> ajusta;
                   QString trecho; } casos[] = {
        {"EPEC de um CT-e substituto", TipoTransporte::CTe, 2, [](ContextoTransporte& c) { c.cte.formaEmissao = 1; },
         QStringLiteral("em EPEC só o CT-e do tipo \"Normal\"")},
        {"EPEC sem o tomador", TipoTransporte::CTe, 3, [](ContextoTransporte& c) { c.cte.formaEmissao = 1; },
         QStringLiteral("Remetente: em branco, e é o tomador do serviço")},
        {"FSDA", TipoTransporte::CTe, 1, [](ContextoTransporte& c) { c.cte.formaEmissao = 2; }, QStringLiteral("FSDA")},
        {"versão 1.00", TipoTransporte::MDFe, 2, [](ContextoTransporte& c) { c.versaoDf = 0; }, QStringLiteral("1.00")},
        {"cUnid", TipoTransporte::MDFe, 1, [](ContextoTransporte&) {}, QStringLiteral("Unidade de peso: «UND» não existe")},
        {"sem endereço do QR Code", TipoTransporte::CTe, 1, [](ContextoTransporte& c) { c.cte.urlQrCode.clear(); },
         QStringLiteral("QR Code do CT-e (UF BA)")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // A copy, because de() returns the shared context: without it, the form or the cleared
        // address of one case would remain for the next.
        ContextoTransporte ctx = de(c.tipo);
        // The reason is set for every case so that a missing one cannot be the cause of the
        // refusal; each case is to fail for its own fault.
        ctx.cte.motivoContingencia = QStringLiteral("Problemas técnicos com a SEFAZ");
        c.ajusta(ctx);
        const ResultadoTransporte r = EnviaTransporte(ctx, c.id);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.mensagem.contains(c.trecho)) << r.mensagem.toStdString();
    }
    nadaNumeradoNemEnviado();
}

// A CT-e that charges the sale of goods, names as taker a party it does not
// carry and charges nothing for the service is refused before the number,
// each gap under its tab and label; the CFOP must be a transport service's
// and follow the places of the service as the authority's rules have it.
// A CT-e that keeps them is authorised and passes the published schema.
TEST_F(EmissaoTransporte, CfopTomadorEValorDoServicoAntesDoNumero) {
    sql(QStringLiteral("insert into natureza (codigo, descricao) values ('5102','VENDA DE MERCADORIA'),"
                       "('6353','FRETE INTERESTADUAL'),('5932','FRETE INICIADO FORA DA UF'),"
                       "('6932','FRETE INTERESTADUAL INICIADO FORA DA UF')"));
    // A client without CNPJ and CPF, used as the taker in one refused case. It is complete
    // otherwise, so the missing document is its only gap.
    sql(QStringLiteral("insert into cliente (codigo, fantasia, nome, cgc, cpf, inscricaoestadual, endereco, numero, bairro, "
                       "cidade, uf, cep, pais) values ('5','SEMDOC','SEM DOCUMENTO LTDA','','','','RUA E','5','CENTRO',"
                       "'SALVADOR','BA','40000000','BRASIL')"));
    // Two pieces of assignments to be joined: the first moves the start of the service to PE, the
    // second its end. With both, the service runs inside PE, outside the issuer's state, and needs
    // 5932; with the first alone it runs from PE to BA and takes 6932.
    const QString pe = QStringLiteral("uf='PE', cidade='RECIFE'"), paraPe = QStringLiteral("ufdescarregamento='PE', "
                                                                                        "cidadedescarregamento='RECIFE'");
    const struct {
        const char* nome;
        QString extras;
        QStringList trechos;
    } recusas[] = {
        {"venda, tomador que o CT-e não traz e serviço de graça",
         QStringLiteral("natureza='5102', tipotomador='Destinatário', fantasiadestinatario='', valorprestacao=0"),
         {QStringLiteral("\n• Lista de documentos › Natureza [F3]: «5102» não é um CFOP de prestação de serviço de "
                         "transporte, que o CT-e exige"),
          QStringLiteral("\n• Dados › Dados CTe › Valor da prestação: em branco ou zero (só o CT-e de complemento pode "
                         "ter valor zero)."),
          QStringLiteral("\n• Dados › Tomador/Remetente/Expedidor/Recebedor/Destinatário › Destinatário: em branco, e é o "
                         "tomador do serviço (Tipo do tomador «Destinatário»).")}},
        {"dentro do estado com CFOP interestadual", QStringLiteral("natureza='6353'"),
         {QStringLiteral("Natureza [F3]: «6353» não serve a um transporte que começa e termina em BA: use um CFOP que "
                         "comece por 5.")}},
        {"para outro estado com CFOP interno", paraPe,
         {QStringLiteral("Natureza [F3]: «5353» não serve a um transporte de BA para PE: use um CFOP que comece por 6.")}},
        {"para o exterior", QStringLiteral("ufdescarregamento='EX'"),
         {QStringLiteral("Natureza [F3]: «5353» não serve a um transporte que termina no exterior (UF fim EX): use 7358.")}},
        {"iniciado fora da UF do emitente", pe + u',' + paraPe,
         {QStringLiteral("Natureza [F3]: «5353» não serve a um transporte que começa em PE, fora da UF do emitente (BA): "
                         "use 5932.")}},
        {"tipo do tomador em branco sem remetente", QStringLiteral("fantasiaremetente=''"),
         {QStringLiteral("Remetente: em branco, e é o tomador do serviço (Tipo do tomador em branco, que vale "
                         "«Remetente»).")}},
        {"tomador sem CNPJ nem CPF", QStringLiteral("tipotomador='Outros', fantasiatomador='SEMDOC'"),
         {QStringLiteral("Tomador: no cadastro de clientes, «SEMDOC»: sem CNPJ nem CPF, que o tomador do serviço precisa "
                         "ter.")}},
    };
    // The id goes on growing through both loops: the seven refused records take 1 to 7 and the
    // accepted ones 8 to 10. Each call needs an id of its own because the child rows derive from
    // it.
    int id = 0;
    for (const auto& c : recusas) {
        SCOPED_TRACE(c.nome);
        insereCte(++id, c.extras);
        const ResultadoTransporte r = EnviaTransporte(de(TipoTransporte::CTe), id);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.mensagem.startsWith(QStringLiteral(", o CT-e não foi numerado nem enviado: o leiaute 4.00 exige o "
                                                         "que falta abaixo.")))
            << r.mensagem.toStdString();
        // The first case has three gaps and expects all three in the one message, each on its own
        // line with a bullet, the tab and the label.
        for (const QString& t : c.trechos) EXPECT_TRUE(r.mensagem.contains(t)) << r.mensagem.toStdString();
    }
    // Has to come before the accepted cases, which do take numbers and reach the authority.
    nadaNumeradoNemEnviado();

    // The CFOPs the places of the service call for, with the taker on the document.
    const struct {
        const char* nome;
        QString extras;
    } aceitos[] = {
        {"interestadual", QStringLiteral("natureza='6353', ") + paraPe},
        {"dentro de outro estado", QStringLiteral("natureza='5932', ") + pe + u',' + paraPe},
        {"de outro estado para o do emitente", QStringLiteral("natureza='6932', tipotomador='Destinatário', ") + pe},
    };
    for (const auto& c : aceitos) {
        SCOPED_TRACE(c.nome);
        insereCte(++id, c.extras);
        const ResultadoTransporte r = EnviaTransporte(de(TipoTransporte::CTe), id);
        ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
        // Reads the xml column, the document as it was signed, and not xmlautorizado, which adds
        // the protocol. The service value 350 must appear both as the total and as the amount to
        // receive.
        const QByteArray xml = valor(QStringLiteral("select xml from danfecte where id_cte=%1").arg(id)).toUtf8();
        EXPECT_TRUE(xml.contains("<vTPrest>350.00</vTPrest>") && xml.contains("<vRec>350.00</vRec>")) << xml.toStdString();
        const QString xsd = PastaSchemasCteTeste() + QStringLiteral("/cte_v4.00.xsd");
        // A second opinion from xmllint, apart from the program's own validator; an empty result
        // is what the test takes as accepted.
        EXPECT_EQ(XmllintEsquema(xml, xsd), QString());
    }
}

// What the signature and the send need of the settings is asked before the
// number: a CT-e or an MDF-e without a certificate, with one that does not
// open, expired or of another company, or without the authority's address
// for its state takes no number and goes nowhere; the gap names the tab and
// the label of the settings.
TEST_F(EmissaoTransporte, CertificadoEEnderecoDoEnvioAntesDoNumero) {
    insereCte(1);
    insereMdfe(1);
    const auto& certs = CertificadosTeste::padrao();
    // Returns the certificate object whether or not the file opened. With a wrong password the
    // object remembers the failed attempt, which lets the send tell "could not be opened" from
    // "none chosen".
    const auto carrega = [&certs](const QString& arquivo, const QString& senha) {
        CertificadoA1 c;
        (void)c.carregaArquivo(arquivo, senha);  // the failures are the cases
        return c;
    };
    // The third argument sets the validity: -1 gives a certificate that has already ended, 30 one
    // still valid. The CNPJ goes after the colon in the subject's name.
    const CertificadoA1 vencido = carrega(
        certs.geraCliente(QStringLiteral("vencido"), QStringLiteral("TRANSPORTES DE TESTE LTDA:12345678000195"), -1, false),
        certs.senha);
    // An expired certificate still loads. The assertion makes sure that the case below fails for
    // its date and not because the file could not be opened.
    ASSERT_TRUE(vencido.carregado());
    const CertificadoA1 outro = carrega(
        certs.geraCliente(QStringLiteral("outro"), QStringLiteral("OUTRA TRANSPORTADORA LTDA:99888777000166"), 30, false),
        certs.senha);
    ASSERT_TRUE(outro.carregado());
    // Declared outside the cases because the context holds a plain pointer to it; a client local
    // to the lambda would be gone by the time of the send.
    std::optional<ClienteTransporte> semEndereco;
    const QString certificado = QStringLiteral("\n• Configurações › Certificado › ");
    const struct {
        const char* nome;
        TipoTransporte tipo;
        std::function<void(ContextoTransporte&)> ajusta;
        QString trecho;
    } casos[] = {
        {"CT-e sem certificado", TipoTransporte::CTe, [](ContextoTransporte& c) { c.certificado = CertificadoA1(); },
         certificado + QStringLiteral("Arquivo do certificado (.pfx): nenhum certificado escolhido")},
        {"MDF-e sem certificado", TipoTransporte::MDFe, [](ContextoTransporte& c) { c.certificado = CertificadoA1(); },
         certificado + QStringLiteral("Arquivo do certificado (.pfx): nenhum certificado escolhido")},
        {"senha errada", TipoTransporte::CTe,
         [&](ContextoTransporte& c) { c.certificado = carrega(certs.pfxLegado, QStringLiteral("errada")); },
         certificado + QStringLiteral("Arquivo do certificado (.pfx): não pôde ser aberto (confira o arquivo e a senha)")},
        {"vencido", TipoTransporte::CTe, [&](ContextoTransporte& c) { c.certificado = vencido; },
         certificado + QStringLiteral("Validade: o certificado venceu em ") +
             vencido.validoAte().toLocalTime().toString(QStringLiteral("dd/MM/yyyy"))},
        {"de outra empresa", TipoTransporte::MDFe, [&](ContextoTransporte& c) { c.certificado = outro; },
         certificado + QStringLiteral("Arquivo do certificado (.pfx): é do CNPJ 99888777000166, de outra empresa que o "
                                      "emitente (12345678000195)")},
        {"CT-e de outra empresa", TipoTransporte::CTe, [&](ContextoTransporte& c) { c.certificado = outro; },
         certificado + QStringLiteral("Arquivo do certificado (.pfx): é do CNPJ 99888777000166, de outra empresa que o "
                                      "emitente (12345678000195)")},
        {"sem o endereço da autorização", TipoTransporte::CTe,
         [&](ContextoTransporte& c) {
             // Starts from a normal client and blanks the address of one service, so the missing
             // address is all that can stop this send.
             semEndereco.emplace(ClienteTransporteTeste(sefaz, ModeloTransporte::CTe));
             semEndereco->setEndereco(ServicoTransporte::Recepcao, QString());
             c.cliente = &*semEndereco;
         },
         QStringLiteral("\n• Configurações › Geral › Ambiente: não há endereço do serviço de autorização do CT-e para a "
                        "UF BA")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ContextoTransporte ctx = de(c.tipo);
        c.ajusta(ctx);
        const ResultadoTransporte r = EnviaTransporte(ctx, 1);
        EXPECT_FALSE(r.ok);
        // The heading starts with a comma because the text continues a sentence begun by whoever
        // shows it. It changes with what is missing: here just the signature and the send, as the
        // record itself is complete.
        EXPECT_TRUE(r.mensagem.startsWith(
            (c.tipo == TipoTransporte::CTe ? QStringLiteral(", o CT-e") : QStringLiteral(", o MDF-e")) +
            QStringLiteral(" não foi numerado nem enviado: a assinatura e o envio precisam do que falta abaixo.")))
            << r.mensagem.toStdString();
        EXPECT_TRUE(r.mensagem.contains(c.trecho)) << r.mensagem.toStdString();
    }
    // With the layout's gaps, both kinds are named in the heading.
    sql(QStringLiteral("update danfecte set valorprestacao=0"));
    ContextoTransporte ctx = de(TipoTransporte::CTe);
    ctx.certificado = CertificadoA1();
    EXPECT_TRUE(EnviaTransporte(ctx, 1).mensagem.startsWith(
        QStringLiteral(", o CT-e não foi numerado nem enviado: o leiaute 4.00, a assinatura e o envio exigem o que falta "
                       "abaixo.")));
    nadaNumeradoNemEnviado();

    // A branch's certificate (the same CNPJ root) signs both.
    sql(QStringLiteral("update danfecte set valorprestacao=350"));
    // The CNPJ 12345678000276 differs from the issuer's 12345678000195 after the first eight
    // digits. Those eight, the root, are what makes a certificate one of the same company; the
    // certificate of 99888777000166 was refused for having another root.
    const CertificadoA1 filial = carrega(
        certs.geraCliente(QStringLiteral("filialtransporte"), QStringLiteral("TRANSPORTES DE TESTE LTDA:12345678000276"), 30,
                          false),
        certs.senha);
    ASSERT_TRUE(filial.carregado());
    for (const TipoTransporte tipo : {TipoTransporte::CTe, TipoTransporte::MDFe}) {
        ContextoTransporte c = de(tipo);
        c.certificado = filial;
        const ResultadoTransporte r = EnviaTransporte(c, 1);
        EXPECT_TRUE(r.ok) << r.mensagem.toStdString();
    }
}

// A manifest lists what it unloads: a place of unloading without the key of
// a CT-e or an NF-e (an NFC-e's key the layout does not take) is refused
// before the number, naming the place; with one, it is authorised and
// passes the published schema.
TEST_F(EmissaoTransporte, MdfeSemDocumentoNoDescarregamentoAntesDoNumero) {
    insereMdfe(1);
    // The value 11 is the recno of the first manifest's place of unloading, 1 * 10 + 1; the
    // second's is 21. Filtering by the manifest's own id would delete nothing.
    sql(QStringLiteral("delete from notareferencia where tipo='MDFe' and id_tabela=11"));
    insereMdfe(2);
    sql(QStringLiteral("delete from notareferencia where tipo='MDFe' and id_tabela=21 and chave<>'%1'").arg(Chave65));
    for (const qint64 id : {1, 2}) {
        SCOPED_TRACE(id);
        const ResultadoTransporte r = EnviaTransporte(de(TipoTransporte::MDFe), id);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.mensagem.contains(QStringLiteral(
            "\n• Informações de documentos › Municípios de descarregamento, linha 1, Documentos referenciados: nenhuma "
            "chave de CT-e (modelo 57) ou NF-e (modelo 55) em «RECIFE»: inclua ao menos uma.")))
            << r.mensagem.toStdString();
    }
    nadaNumeradoNemEnviado();

    // One NF-e key at the place of unloading is enough to lift the refusal. The NFC-e's key stays
    // beside it, so the test also shows that it does no harm to the document.
    sql(QStringLiteral("insert into notareferencia (id_tabela, tipo, id_referencia, chave) values (21,'MDFe',299,'%1')")
            .arg(Chave55));
    const ResultadoTransporte r = EnviaTransporte(de(TipoTransporte::MDFe), 2);
    ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
    const QByteArray xml = valor(QStringLiteral("select xml from danfemdfe where id_mdfe=2")).toUtf8();
    // The schema is applied to the xml column, the signed manifest without the protocol.
    EXPECT_EQ(XmllintEsquema(xml, PastaSchemasMdfeTeste() + QStringLiteral("/mdfe_v3.00.xsd")), QString());
}

// What the registers and the lists leave out of a record is found before a
// number is taken, every gap of the record in its one message, each under
// the tab and the label where it is corrected (or the register it comes
// from).
TEST_F(EmissaoTransporte, LacunasDosCadastrosEListasAntesDoNumero) {
    // This client is in the register but has two faults: a state registration with a dot in it and
    // a city that is not in the cidade table. NINGUEM, used as the sender, is in no row at all.
    sql(QStringLiteral("insert into cliente (codigo, fantasia, nome, cgc, cpf, inscricaoestadual, endereco, numero, bairro, "
                       "cidade, uf) values ('4','SEMIE','SEM IE VALIDA','','','12.345','RUA D','4','CENTRO','ARACAJU','SE')"));
    insereCte(1, QStringLiteral("fantasiaremetente='NINGUEM', fantasiadestinatario='SEMIE'"));
    insereCte(2, QStringLiteral("tipoemissao='Anulação', tipodataentrega='NA DATA', dataentregainicio=null, "
                                "tipohoraentrega='NA HORA', horaentregainicio=null"));
    insereCte(3);
    // The collection order has blank CNPJ and IE and no date of issue; the message names the list,
    // the line and the column of each.
    sql(QStringLiteral("insert into ordemcoleta (id_tabela, tipo, nocc, cnpj, ie, uf) values (3,'CTe','12','','','BA')"));
    sql(QStringLiteral("update detalhecarga set tpmed='' where id_tabela=3"));
    // The escapes are resolved by C++, so the SQL text carries a real line break into the column,
    // which is what the check looks for.
    sql(QStringLiteral("insert into obscontribuinte (id_tabela, tipo, xcampo, xtexto) values (3,'CTe','PEDIDO','linha 1\nlinha 2')"));
    // This record is complete; its case puts the faults in the issuer and in the contingency
    // settings instead.
    insereCte(4);
    insereMdfe(1, QStringLiteral("undmedidapeso='UND'"));
    // The filter on the letter D leaves the place of loading as it was, so the gap is reported
    // under unloading alone.
    sql(QStringLiteral("update localcargadescarga set cidade='NOVA CIDADE' where id_tabela=1 and cargadescarga='D'"));
    sql(QStringLiteral("update condutores set Cpf='123' where id_tabela=1 and tipo='MDFe'"));
    // No vehicle has the id 77, so the manifest points at nothing in the register.
    insereMdfe(2, QStringLiteral("id_veiculo=77"));
    const auto nada = [](ContextoTransporte&) {};
    const struct {
        const char* nome;
        TipoTransporte tipo;
        qint64 id;
        std::function<void(ContextoTransporte&)> ajusta;
        QStringList trechos;
    } casos[] = {
        {"partes", TipoTransporte::CTe, 1, nada,
         {QStringLiteral("\n• Dados › Tomador/Remetente/Expedidor/Recebedor/Destinatário › "
                         "Remetente: «NINGUEM» não está no cadastro de clientes; "
                         "Destinatário: no cadastro de clientes, «SEMIE»: inscrição estadual «12.345» (só números, ou "
                         "ISENTO), cidade «ARACAJU» (UF SE) fora da tabela de cidades do IBGE.")}},
        {"tipo e entrega", TipoTransporte::CTe, 2, nada,
         {QStringLiteral("\n• Dados › Dados CTe › Tipo de emissão: «Anulação» não existe mais no leiaute 4.00."),
          QStringLiteral("\n• Dados › Dados complementares › Previsão de entrega › Data início: em branco ou inválida; "
                         "Hora início: em branco ou inválida.")}},
        {"listas", TipoTransporte::CTe, 3, nada,
         {QStringLiteral("\n• Rodoviário › Dados Gerais › Ordens de coleta, linha 1, Emissão: em branco ou inválida; "
                         "Ordens de coleta, linha 1, CNPJ: em branco; Ordens de coleta, linha 1, IE: em branco."),
          QStringLiteral("\n• CTe Normal › Inf. Carga › Quantidades da carga, linha 1, Tipo de medida: em branco."),
          QStringLiteral("\n• Observações › Contribuinte › linha 1, Texto: tem quebra de linha, que o leiaute não aceita.")}},
        {"emitente e contingência", TipoTransporte::CTe, 4,
         [](ContextoTransporte& c) {
             // The name and the code are changed together, because the issuer came from SetUp with
             // Salvador's code already found; the message speaks of the missing code and quotes
             // the name.
             c.emitente.cidade = QStringLiteral("CIDADE NOVA");
             c.emitente.codigoCidade.clear();
             c.cte.formaEmissao = 3;
             c.cte.motivoContingencia = QStringLiteral("curto");
             // The date is set here, so the reason is the fault of the contingency: curto has 5
             // characters and the minimum is 15.
             c.cte.dataHoraContingencia = QDateTime::currentDateTime();
         },
         {QStringLiteral("\n• Configurações › Dados Emitente › Código da cidade: a cidade «CIDADE NOVA» (UF BA) do cadastro "
                         "da empresa não está na tabela de cidades do IBGE."),
          QStringLiteral("\n• Configurações › Geral › Motivo da contingência: «curto» tem 5 caractere(s), o mínimo é 15.")}},
        {"MDF-e", TipoTransporte::MDFe, 1, nada,
         {QStringLiteral("\n• Dados › Condutores e reboques › Condutores, linha 1, CPF: «123» deve ter 11 dígitos."),
          QStringLiteral("\n• Informações de documentos › Municípios de descarregamento, linha 1, Cidade: «NOVA CIDADE» não "
                         "está na tabela de cidades do IBGE."),
          QStringLiteral("\n• Totalizadores › Unidade de peso: «UND» não existe no leiaute 3.00, que aceita KG ou TON.")}},
        {"MDF-e sem veículo", TipoTransporte::MDFe, 2, nada,
         {QStringLiteral("\n• Lista de documentos › id_veiculo [F3]: o veículo «77» não está no cadastro de veículos.")}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ContextoTransporte ctx = de(c.tipo);
        c.ajusta(ctx);
        const ResultadoTransporte r = EnviaTransporte(ctx, c.id);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.mensagem.startsWith(c.tipo == TipoTransporte::CTe
                                              ? QStringLiteral(", o CT-e não foi numerado nem enviado: o leiaute 4.00 exige")
                                              : QStringLiteral(", o MDF-e não foi numerado nem enviado: o leiaute 3.00 exige")))
            << r.mensagem.toStdString();
        for (const QString& t : c.trechos) EXPECT_TRUE(r.mensagem.contains(t)) << r.mensagem.toStdString();
    }
    nadaNumeradoNemEnviado();
}

// What the checks before the number let through and the schema still
// refuses reaches the person in Portuguese, naming the field (or the file
// the schema package lacks); the validator's English goes to the activity
// log, and nothing is numbered nor sent.
TEST_F(EmissaoTransporte, RecusaDoSchemaDepoisDasConferenciasChegaEmPortuguesComOCampo) {
    insereCte(1);
    insereMdfe(1);
    // A schema folder chosen on the MDF-e's settings that lacks one file.
    QTemporaryDir incompleta;
    ASSERT_TRUE(incompleta.isValid());
    // Copies every schema but one, so the package looks normal until the validator follows the
    // reference to the absent file.
    for (const QFileInfo& f : QDir(PastaSchemasMdfeTeste()).entryInfoList({QStringLiteral("*.xsd")}, QDir::Files))
        if (f.fileName() != u"tiposGeralMDFe_v3.00.xsd")
            ASSERT_TRUE(QFile::copy(f.filePath(), incompleta.filePath(f.fileName())));
    const struct {
        const char* nome;
        TipoTransporte tipo;
        std::function<void(ContextoTransporte&)> ajusta;
        QStringList trechos;   // of the message the desk shows
        QString ingles;        // of the activity log's row (which keeps no quotes)
    } casos[] = {
        {"CT-e: endereço do QR Code sem https://", TipoTransporte::CTe,
         [](ContextoTransporte& c) { c.cte.urlQrCode = QStringLiteral("nfe.sefaz.ba.gov.br/servicos/cte/qrcode"); },
         {QStringLiteral(", o documento não passou na conferência do leiaute 4.00. Campo qrCodCTe (texto do QR Code do "
                         "CT-e): o valor 'nfe.sefaz.ba.gov.br/servicos/cte/qrcode?chCTe="),
          QStringLiteral("não está no formato que o leiaute aceita")},
         QStringLiteral("CT-e recusado pelo leiaute 4.00: linha 1: Element {http://www.portalfiscal.inf.br/cte}qrCodCTe: "
                        "[facet pattern]")},
        {"MDF-e: e-mail da empresa sem @", TipoTransporte::MDFe,
         [](ContextoTransporte& c) { c.emitente.email = QStringLiteral("contato.transteste.com.br"); },
         {QStringLiteral(", o documento não passou na conferência do leiaute 3.00. Campo email (e-mail): o valor "
                         "'contato.transteste.com.br' não está no formato que o leiaute aceita")},
         QStringLiteral("MDF-e recusado pelo leiaute 3.00: linha 1: Element {http://www.portalfiscal.inf.br/mdfe}email: "
                        "[facet pattern]")},
        {"EPEC: motivo curto sem a data da contingência", TipoTransporte::CTe,
         [](ContextoTransporte& c) {
             // No contingency date is set, and the short reason gets as far as the schema of the
             // event; in the test of the gaps, form 3 with a date has its short reason caught
             // earlier. SEM SINAL has 9 characters, the number the message gives.
             c.cte.formaEmissao = 1;
             c.cte.motivoContingencia = QStringLiteral("SEM SINAL");
         },
         {QStringLiteral(", o EPEC não pode ser enviado: o documento não passou na conferência do leiaute 4.00. Campo "
                         "xJust (motivo): o valor tem 9 caracteres, menos que o mínimo de 15 que o leiaute exige")},
         QStringLiteral("EPEC recusado pelo leiaute 4.00: linha 2: Element {http://www.portalfiscal.inf.br/cte}xJust: "
                        "[facet minLength]")},
        {"MDF-e: pacote de schemas sem um arquivo", TipoTransporte::MDFe,
         [&incompleta](ContextoTransporte& c) { c.pastaSchemas = incompleta.path(); },
         {QStringLiteral(", o documento não passou na conferência do leiaute 3.00. O pacote de schemas está "
                         "incompleto: o arquivo ") +
          incompleta.filePath(QStringLiteral("tiposGeralMDFe_v3.00.xsd")) + QStringLiteral(" falta ou não pôde ser lido.")},
         QStringLiteral("Failed to load the document")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ContextoTransporte ctx = de(c.tipo);
        c.ajusta(ctx);
        // The size of the log before the send marks where its rows begin; mid() then leaves out
        // those of earlier cases, which could hold the expected text already.
        const int registros = detalhesLog().size();
        const ResultadoTransporte r = EnviaTransporte(ctx, 1);
        EXPECT_FALSE(r.ok);
        for (const QString& t : c.trechos) EXPECT_TRUE(r.mensagem.contains(t)) << r.mensagem.toStdString();
        // Fragments typical of the validator's English. The piece without its first letter matches
        // both Failed and failed.
        for (const char* ingles : {"Element", "facet", "expected", "The value", "not accepted", "ailed", "pattern '"})
            EXPECT_FALSE(r.mensagem.contains(QLatin1String(ingles))) << r.mensagem.toStdString();
        const QStringList log = detalhesLog().mid(registros);
        EXPECT_TRUE(log.join(u'\n').contains(c.ingles)) << log.join(u'\n').toStdString();
    }
    nadaNumeradoNemEnviado();
}

// EPEC: the CT-e is built in form 4 with its QR code signed by the issuer,
// the EPEC (valid against its schemas, signed) goes to the contingency
// authority's event service and the record stays "Pendente"; the DACTE
// prints the registered key, QR code and protocol.  Once the authority is
// back, the next send delivers the very document the EPEC announced, to the
// state's own reception, without a new number.  An EPEC refused leaves no
// trace that would hold the next send to that document.
TEST_F(EmissaoTransporte, EpecRegistraNaSvcEDepoisEnviaOMesmoCte) {
    insereCte(1);
    ContextoTransporte ctx = de(TipoTransporte::CTe);
    ctx.cte.formaEmissao = 1;
    ctx.cte.motivoContingencia = QStringLiteral("SEFAZ autorizadora fora do ar");
    // Ten minutes back, so that the contingency starts before the document is issued.
    ctx.cte.dataHoraContingencia = QDateTime::currentDateTime().addSecs(-600);
    const ResultadoTransporte r = EnviaTransporte(ctx, 1);
    ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
    // The protocol is the one of the event and not of the CT-e, which is still without
    // authorisation: hence the status Pendente below.
    EXPECT_TRUE(r.mensagem.contains(QStringLiteral("EPEC registrado pela SVC (protocolo 129260000000002)")))
        << r.mensagem.toStdString();
    EXPECT_EQ(valor(QStringLiteral("select concat(nf,'|',autorizacao) from danfecte")), QStringLiteral("00000001|Pendente"));
    const QString chave = valor(QStringLiteral("select CHV_CTe from danfecte"));
    ASSERT_EQ(chave.size(), 44);
    EXPECT_EQ(chave.at(34), u'4');  // the form is part of the key

    // One request and no more: in this form the CT-e itself is not sent, just the event that
    // announces it.
    ASSERT_EQ(sefaz.requisicoes().size(), 1);
    const RequisicaoRegistrada epec = sefaz.requisicoes().first();
    EXPECT_EQ(epec.mensagem, QStringLiteral("eventoCTe"));
    EXPECT_EQ(epec.caminho, QByteArray("/SVC-RecepcaoEvento"));
    EXPECT_TRUE(epec.schemaValido) << epec.errosSchema.join(u'\n').toStdString();
    EXPECT_TRUE(epec.assinada && epec.assinaturaValida);
    EXPECT_EQ(r.retorno.cStat, 136);
    // The event repeats data of the CT-e: the reason, the cargo value, the states of start and end
    // and the taker. The taker's kind is blank in the record, so the sender's CNPJ and IE are the
    // ones expected, under code 0.
    for (const char* trecho : {"<tpEvento>110113</tpEvento>", "<descEvento>EPEC</descEvento>",
                               "<xJust>SEFAZ autorizadora fora do ar</xJust>", "<vCarga>1500.00</vCarga>",
                               "<toma4><toma>0</toma><UF>BA</UF><CNPJ>11222333000181</CNPJ><IE>987654321</IE></toma4>",
                               "<UFIni>BA</UFIni><UFFim>BA</UFFim><tpCTe>0</tpCTe>"})
        EXPECT_TRUE(epec.xml.contains(trecho)) << trecho;
    EXPECT_TRUE(epec.xml.contains(chave.toLatin1()));
    const auto conf = ValidaXmlEventoCte(epec.xml, PastaSchemasCteTeste());
    EXPECT_TRUE(conf.valido) << conf.erros.join(u'\n').toStdString();

    // The stored document, checked by the independent tools: the schema
    // (xmllint), the signature (xmlsec1) and the QR code's signature of the
    // key (openssl, with the certificate's public key).
    const QByteArray documento = valor(QStringLiteral("select xml from danfecte")).toUtf8();
    EXPECT_TRUE(documento.contains("<tpEmis>4</tpEmis>"));
    EXPECT_TRUE(documento.contains("<dhCont>"));
    QTemporaryDir trabalho;
    // Writes the bytes to the work folder and gives back the path. The file object is closed when
    // the lambda ends, so the content is complete on disk before a tool opens it.
    const auto grava = [&](const QString& nome, const QByteArray& dados) {
        QFile f(trabalho.filePath(nome));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(dados);
        return trabalho.filePath(nome);
    };
    // Runs a tool and gives its exit code, or -1 when it cannot start or takes more than 30
    // seconds. A missing tool therefore fails the checks that expect 0.
    const auto roda = [](const QString& programa, const QStringList& args) {
        QProcess p;
        p.start(programa, args);
        if (!p.waitForFinished(30000)) return -1;
        return p.exitCode();
    };
    const QString arquivoCte = grava(QStringLiteral("cte.xml"), documento);
    EXPECT_EQ(roda(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--schema"),
                                               PastaSchemasCteTeste() + QStringLiteral("/cte_v4.00.xsd"), arquivoCte}),
              0);
    // The tool has to be told which attribute is the Id the signature refers to, and on which
    // element; it is infCte for the document and infEvento for the event further down. The key is
    // taken from the certificate inside the signature, and --insecure skips the check of the
    // certificate's chain.
    const QStringList xmlsec{QStringLiteral("--verify"), QStringLiteral("--insecure"), QStringLiteral("--enabled-key-data"),
                             QStringLiteral("x509"), QStringLiteral("--id-attr:Id"),
                             QStringLiteral("http://www.portalfiscal.inf.br/cte:infCte")};
    EXPECT_EQ(roda(QStringLiteral("xmlsec1"), xmlsec + QStringList{arquivoCte}), 0);
    EXPECT_EQ(roda(QStringLiteral("xmlsec1"),
                   {QStringLiteral("--verify"), QStringLiteral("--insecure"), QStringLiteral("--enabled-key-data"),
                    QStringLiteral("x509"), QStringLiteral("--id-attr:Id"),
                    QStringLiteral("http://www.portalfiscal.inf.br/cte:infEvento"),
                    grava(QStringLiteral("epec.xml"), epec.xml)}),
              0);
    // The match is on the raw XML, so the entities are turned back into plain ampersands;
    // otherwise the parameters could not be found nor the text compared with the printed QR code.
    const QString qr = QRegularExpression(QStringLiteral("<qrCodCTe>([^<]+)</qrCodCTe>"))
                           .match(QString::fromUtf8(documento))
                           .captured(1)
                           .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    ASSERT_TRUE(qr.startsWith(UrlQrCodeCteTeste() + QStringLiteral("?chCTe=") + chave + QStringLiteral("&tpAmb=2&sign=")))
        << qr.toStdString();
    // The context's own certificate is the source of the public key: openssl extracts it from the
    // PEM, and the check below then proves that the issuer signed the QR code.
    const QString certificado = grava(QStringLiteral("cert.pem"), ctx.certificado.certificadoPem());
    QProcess chavePublica;
    chavePublica.start(QStringLiteral("openssl"), {QStringLiteral("x509"), QStringLiteral("-pubkey"), QStringLiteral("-noout"),
                                                   QStringLiteral("-in"), certificado});
    ASSERT_TRUE(chavePublica.waitForFinished(30000));
    const QString publica = grava(QStringLiteral("pub.pem"), chavePublica.readAllStandardOutput());
    // Skips the six characters of "&sign=" and decodes the base64 after them into the binary
    // signature that openssl expects.
    const QString assinatura =
        grava(QStringLiteral("sign.bin"), QByteArray::fromBase64(qr.mid(qr.indexOf(QStringLiteral("&sign=")) + 6).toLatin1()));
    // The signed content is the 44 characters of the key by themselves, with no line break; one
    // more byte in this file would make the verification fail.
    const QString texto = grava(QStringLiteral("chave.txt"), chave.toLatin1());
    const QStringList dgst{QStringLiteral("dgst"), QStringLiteral("-sha1"), QStringLiteral("-verify"), publica,
                           QStringLiteral("-signature"), assinatura};
    EXPECT_EQ(roda(QStringLiteral("openssl"), dgst + QStringList{texto}), 0);
    EXPECT_NE(roda(QStringLiteral("openssl"), dgst + QStringList{grava(QStringLiteral("outra.txt"), chave.left(43).toLatin1() + "9")}), 0);

    // The registered EPEC is kept with the authority's answer.
    const QString arquivoEpec = pasta.filePath(QStringLiteral("cte/") + chave + QStringLiteral("-epec.xml"));
    ASSERT_TRUE(QFile::exists(arquivoEpec));
    EXPECT_EQ(roda(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--schema"),
                                               PastaSchemasCteTeste() + QStringLiteral("/procEventoCTe_v4.00.xsd"),
                                               arquivoEpec}),
              0);

    // Prepared while the CT-e is still Pendente: the protocol printed is the EPEC's, and the QR
    // code is the signed one of the stored document.
    const ImpressaoTransporte impressao = PreparaImpressao(ctx, 1);
    EXPECT_EQ(impressao.chave, chave);
    EXPECT_EQ(impressao.nProt, QStringLiteral("129260000000002"));
    EXPECT_EQ(impressao.qrCode, qr);

    // The authority is back: the settings return to "1 = Normal" and the
    // same signed document goes to the state's reception.
    ctx.cte.formaEmissao = 0;
    const ResultadoTransporte depois = EnviaTransporte(ctx, 1);
    ASSERT_TRUE(depois.ok) << depois.mensagem.toStdString();
    ASSERT_EQ(sefaz.requisicoes().size(), 2);
    const RequisicaoRegistrada envio = sefaz.requisicoes().last();
    EXPECT_EQ(envio.mensagem, QStringLiteral("CTe"));
    EXPECT_EQ(envio.caminho, QByteArray("/Recepcao"));
    EXPECT_TRUE(envio.compactada);
    EXPECT_TRUE(envio.schemaValido && envio.assinaturaValida);
    // The stored text may begin with an XML declaration that the sent one lacks, so the comparison
    // starts at the root element. From there the two must be equal byte by byte, as a change would
    // break the signature and depart from what the EPEC announced.
    EXPECT_EQ(envio.xml.trimmed(), documento.trimmed().mid(documento.trimmed().indexOf("<CTe")));
    // The key is the same as before, with the 4 at position 34, though the settings were at the
    // normal form on this send.
    EXPECT_EQ(valor(QStringLiteral("select concat(nf,'|',autorizacao,'|',CHV_CTe) from danfecte")),
              QStringLiteral("00000001|Autorizado|") + chave);
    EXPECT_EQ(valor(QStringLiteral("select NumCTe from contador")), QStringLiteral("1"));
}

// The opposite of the test above: with the event refused, no document is announced, so the next
// send is free to build another one in the normal form.
TEST_F(EmissaoTransporte, EpecRecusadoNaoPrendeODocumento) {
    insereCte(1);
    ContextoTransporte ctx = de(TipoTransporte::CTe);
    ctx.cte.formaEmissao = 1;
    ctx.cte.motivoContingencia = QStringLiteral("SEFAZ autorizadora fora do ar");
    ctx.cte.dataHoraContingencia = QDateTime::currentDateTime();
    // A full scripted answer, with its own text, since the message is expected to repeat both the
    // code and the reason.
    RespostaRoteiro recusa;
    recusa.cStat = 999;
    recusa.xMotivo = QStringLiteral("Rejeicao: teste");
    sefaz.roteiro(QStringLiteral("eventoCTe"), recusa);
    const ResultadoTransporte r = EnviaTransporte(ctx, 1);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.mensagem.startsWith(QStringLiteral("EPEC: 999 - Rejeicao: teste"))) << r.mensagem.toStdString();
    EXPECT_EQ(valor(QStringLiteral("select autorizacao from danfecte")), QStringLiteral("Pendente"));
    // The key of form 4 is in the record even though the EPEC failed; it is kept to be compared
    // with the key of the next send.
    const QString chaveEpec = valor(QStringLiteral("select CHV_CTe from danfecte"));
    // Without this file nothing ties the record to the refused document, and the printout must not
    // show the signed QR code either.
    EXPECT_FALSE(QFile::exists(pasta.filePath(QStringLiteral("cte/") + chaveEpec + QStringLiteral("-epec.xml"))));
    EXPECT_FALSE(PreparaImpressao(ctx, 1).qrCode.contains(QStringLiteral("&sign=")));

    ctx.cte.formaEmissao = 0;
    const ResultadoTransporte normal = EnviaTransporte(ctx, 1);
    ASSERT_TRUE(normal.ok) << normal.mensagem.toStdString();
    const QString chave = valor(QStringLiteral("select CHV_CTe from danfecte"));
    // The document was built again in the normal form: position 34 is now 1, and since the form is
    // part of the key, the key changes too.
    EXPECT_EQ(chave.at(34), u'1');
    EXPECT_NE(chave, chaveEpec);
    EXPECT_TRUE(sefaz.requisicoes().last().xml.contains("<tpEmis>1</tpEmis>"));
}

TEST_F(EmissaoTransporte, ConsultaGravaASituacao) {
    // The key is written straight into the record, so the consultation can be tested without a
    // send before it.
    insereCte(1, QStringLiteral("CHV_CTe='%1', autorizacao='Pendente'").arg(Chave57));
    // The cases run in this order on the same record, and the last depends on it: 217 must leave
    // the status that 132 wrote just before. Moved elsewhere, it would find another status.
    const struct { int cStat; QString status; } casos[] = {
        {100, QStringLiteral("Autorizado")}, {101, QStringLiteral("Cancelado")}, {135, QStringLiteral("Cancelado")},
        {132, QStringLiteral("Encerramento")}, {217, QStringLiteral("Encerramento")},  // unlisted: unchanged
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cStat);
        sefaz.roteiro(QStringLiteral("consSitCTe"), {c.cStat});
        const ResultadoTransporte r = ConsultaTransporte(de(TipoTransporte::CTe), 1);
        ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
        EXPECT_EQ(valor(QStringLiteral("select autorizacao from danfecte")), c.status);
        EXPECT_TRUE(r.mensagem.contains(QStringLiteral("Status Código: %1").arg(c.cStat)));
    }
}

TEST_F(EmissaoTransporte, CancelamentoExigeMotivoEAceitaDuplicidade) {
    insereCte(1);
    ASSERT_TRUE(EnviaTransporte(de(TipoTransporte::CTe), 1).ok);
    // The text has 16 characters with its blanks but 12 without them, so the refusal shows that
    // the length is measured after trimming.
    ResultadoTransporte r = CancelaTransporte(de(TipoTransporte::CTe), 1, QStringLiteral("  curto demais  "));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.mensagem.contains(QStringLiteral("15 caracteres")));
    // The short reason is refused locally: no event left for the authority.
    EXPECT_EQ(requisicoes(QStringLiteral("eventoCTe")), 0);

    // The authority answers that the cancellation is a repeated one. The record still has to
    // become Cancelado, as the document is cancelled there, but there is no new event to print.
    sefaz.roteiro(QStringLiteral("eventoCTe"), {631});
    r = CancelaTransporte(de(TipoTransporte::CTe), 1, QStringLiteral("Erro na digitação do destinatário"));
    EXPECT_TRUE(r.mensagem.startsWith(QStringLiteral("Documento já foi cancelado: \r\n"))) << r.mensagem.toStdString();
    EXPECT_EQ(valor(QStringLiteral("select autorizacao from danfecte")), QStringLiteral("Cancelado"));
    EXPECT_FALSE(r.evento);  // nothing registered: nothing to print

    // Puts the status back by hand, so that the same document can go through a cancellation with
    // the usual answer.
    sql(QStringLiteral("update danfecte set autorizacao='Autorizado'"));
    r = CancelaTransporte(de(TipoTransporte::CTe), 1, QStringLiteral("Erro na digitação do destinatário"));
    EXPECT_TRUE(r.ok) << r.mensagem.toStdString();
    EXPECT_EQ(r.titulo, QStringLiteral("Sucesso"));
    // The comparison inside concat gives 1 when the cancellation's XML was stored; a null there
    // would make the whole text null.
    EXPECT_EQ(valor(QStringLiteral("select concat(autorizacao,'|',length(xmlcancelado)>0) from danfecte")),
              QStringLiteral("Cancelado|1"));
    // The registered event, as its printout shows it.
    ASSERT_TRUE(r.evento);
    EXPECT_EQ(r.evento->tpEvento, QStringLiteral("110111"));
    EXPECT_EQ(r.evento->chave, valor(QStringLiteral("select chv_cte from danfecte")));
    EXPECT_EQ(r.evento->xJust, QStringLiteral("Erro na digitação do destinatário"));
    EXPECT_EQ(r.evento->cStat, r.retorno.cStat);
    EXPECT_FALSE(r.evento->nProtDocumento.isEmpty());
    for (const auto& q : sefaz.requisicoes()) EXPECT_TRUE(q.schemaValido) << q.errosSchema.join(u'\n').toStdString();
}

// Two authorised manifests, one closed by a registered event and the other by the answer that it
// was closed already. Both records end as Encerrado, and only the first result has an event to
// print.
TEST_F(EmissaoTransporte, EncerramentoMarcaEncerradoTambemEm132) {
    insereMdfe(1);
    insereMdfe(2);
    ASSERT_TRUE(EnviaTransporte(de(TipoTransporte::MDFe), 1).ok);
    ASSERT_TRUE(EnviaTransporte(de(TipoTransporte::MDFe), 2).ok);
    ResultadoTransporte r = EncerraMdfe(de(TipoTransporte::MDFe), 1);
    EXPECT_TRUE(r.ok) << r.mensagem.toStdString();
    ASSERT_TRUE(r.evento);
    EXPECT_EQ(r.evento->tpEvento, QStringLiteral("110112"));
    // The closing takes the place of unloading, Recife, with its code from the cidade table; the
    // state code 26 matches the first two digits of it.
    EXPECT_EQ(r.evento->cMunEnc, QStringLiteral("2611606"));
    EXPECT_EQ(r.evento->cUFEnc, 26);
    sefaz.roteiro(QStringLiteral("eventoMDFe"), {132});
    r = EncerraMdfe(de(TipoTransporte::MDFe), 2);
    EXPECT_EQ(r.autorizacao, QStringLiteral("Encerrado"));
    EXPECT_FALSE(r.evento);  // closed by the answer 132, but no event of ours registered
    EXPECT_EQ(banco().consulta(QStringLiteral("select autorizacao from danfemdfe order by id_mdfe")),
              (QStringList{QStringLiteral("Encerrado"), QStringLiteral("Encerrado")}));
    const auto reqs = sefaz.requisicoes();
    ASSERT_FALSE(reqs.isEmpty());
    // The last request is the second manifest's closing, so the place was sent in that case as
    // well, although the answer was 132.
    EXPECT_TRUE(reqs.last().xml.contains("<cMun>2611606</cMun>"));
    for (const auto& q : reqs) EXPECT_TRUE(q.schemaValido) << q.errosSchema.join(u'\n').toStdString();
}

// Each open manifest in its own closing; cancelling an input box ends the
// whole operation.
TEST_F(EmissaoTransporte, NaoEncerradosEncerraCadaUmOuPara) {
    insereMdfe(1);
    insereMdfe(2);
    ASSERT_TRUE(EnviaTransporte(de(TipoTransporte::MDFe), 1).ok);
    ASSERT_TRUE(EnviaTransporte(de(TipoTransporte::MDFe), 2).ok);

    int perguntas = 0;
    // Confirms the closing, answers PE for the state and then cancels the box of the city. An
    // empty optional stands for the cancelled box, as opposed to an empty text.
    DialogosNaoEncerrados cancela{[&](const QString&) { ++perguntas; return true; },
                                  [](const QString&, const QString& rotulo, const QString&) -> std::optional<QString> {
                                      if (rotulo.startsWith(QStringLiteral("UF"))) return QStringLiteral("PE");
                                      return std::nullopt;
                                  }};
    ResultadoNaoEncerrados r = ConsultaNaoEncerrados(de(TipoTransporte::MDFe), cancela);
    EXPECT_TRUE(r.cancelado);
    // Two manifests are open but just one question was asked: the cancelled box ended the
    // operation before the second one, and before any event was sent.
    EXPECT_EQ(perguntas, 1);
    EXPECT_EQ(requisicoes(QStringLiteral("eventoMDFe")), 0);

    QStringList iniciais;
    // The confirmation is given if the question shows the key, so a text without it would leave
    // both manifests open and fail the counts below.
    DialogosNaoEncerrados encerra{[](const QString& t) { return t.contains(QStringLiteral("Chave: ")); },
                                  [&](const QString&, const QString& rotulo, const QString& inicial) -> std::optional<QString> {
                                      iniciais << inicial;
                                      return rotulo.startsWith(QStringLiteral("UF")) ? QStringLiteral("PE")
                                                                                    : QStringLiteral("2611606");
                                  }};
    QStringList registrados;
    // Called for each event the authority registers; the keys must come in the same order as in
    // the list of closed ones.
    encerra.registrado = [&registrados](const EventoImpressao& e) { registrados << e.chave; };
    r = ConsultaNaoEncerrados(de(TipoTransporte::MDFe), encerra);
    EXPECT_FALSE(r.cancelado);
    EXPECT_EQ(r.encerradas.size(), 2);
    EXPECT_EQ(registrados, r.encerradas);
    EXPECT_EQ(requisicoes(QStringLiteral("eventoMDFe")), 2);
    // The second manifest's boxes start with the first one's answers.
    EXPECT_EQ(iniciais, (QStringList{QString(), QString(), QStringLiteral("PE"), QStringLiteral("2611606")}));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from danfemdfe where autorizacao='Encerrado'")), QStringLiteral("2"));
    // With both manifests closed, asking again finds none open and the authority answers 112.
    EXPECT_EQ(ConsultaNaoEncerrados(de(TipoTransporte::MDFe), encerra).consulta.cStat, 112);
}

}  // namespace transporte_emissao
