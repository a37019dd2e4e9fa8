#pragma once
// The boleto tables on the test server: accounts of a supported bank (BB,
// BB2) and of one the system does not issue for (RURAL), a company, two
// customers, receivables, the work table and the workstation's marks.

#include <QStringList>

inline QStringList TabelasBoletoTeste() {
    QStringList sqls;
    for (const char* sql : {
             "create table conta (recno int not null auto_increment primary key, ClienteConta varchar(20),"
             " NomeBanco varchar(30), NomeCedente varchar(60), CpfCnpj varchar(20), Agencia varchar(20),"
             " NumeroConta varchar(20), CodigoCedente varchar(30), Convenio varchar(30), Empresa varchar(15),"
             " especie varchar(2), aceite varchar(1), layoutboleto varchar(20), localpagamento varchar(120),"
             " Multa double(16,2), JurosMora double(16,2), layoutcnab varchar(10),"
             " ModalidadeCobrancaCedente varchar(3), ModalidadeCobrancaoutros varchar(3), Carteira varchar(30),"
             " codinstrucao1 varchar(2), codinstrucao2 varchar(2), NumeroLote int, diasprotesto varchar(2),"
             " NossoNumero varchar(30)) engine=InnoDB",
             "create table banco (recno int not null auto_increment primary key, codigo varchar(3),"
             " descricao varchar(30), Instrucao blob, EmitirLocal varchar(1)) engine=InnoDB",
             "create table cliente (recno int not null auto_increment primary key, fantasia varchar(60),"
             " nome varchar(60), cgc varchar(20), cpf varchar(20), endereco varchar(60), numero varchar(10),"
             " bairro varchar(40), cidade varchar(40), uf varchar(2), cep varchar(10), enderecocob varchar(60),"
             " bairrocob varchar(40), cidadecob varchar(40), ufcob varchar(2), cepcob varchar(10),"
             " Extra2 varchar(1)) engine=InnoDB",
             "create table empresa (recno int not null auto_increment primary key, Descricao varchar(15),"
             " endereco varchar(60), bairro varchar(40), cep varchar(10), siglaestado varchar(2),"
             " telefone varchar(20)) engine=InnoDB",
             "create table recpag (recno int not null auto_increment primary key, tipo varchar(1),"
             " DataDocumento date, NumeroDocumento varchar(30), DataVencimento date, nf varchar(10),"
             " ValorPrevisto double(16,4), Documento varchar(20), Cliente varchar(60), ClienteConta varchar(20))"
             " engine=InnoDB",
             "create table boleto (Recno int not null auto_increment primary key, DataDocumento date,"
             " DataVencimento date, ValorPrevisto double(16,4), Documento varchar(20), Complemento blob,"
             " Instrucao blob, ClienteConta varchar(20), Cliente varchar(60), NumeroDocumento varchar(30),"
             " nf varchar(10)) engine=InnoDB",
             "create table cfblob (recno int not null auto_increment primary key, nome varchar(60), status char(1))"
             " engine=InnoDB",
             "create table marcaa0 (marca varchar(20)) engine=InnoDB",
             "insert into banco (codigo, descricao) values ('001','BANCO DO BRASIL'), ('004','NORDESTE'),"
             " ('453','RURAL')",
             "insert into conta (ClienteConta, NomeBanco, NomeCedente, CpfCnpj, Agencia, NumeroConta, Convenio,"
             " Empresa, Carteira, JurosMora, Multa, diasprotesto, NossoNumero, layoutboleto) values"
             " ('BB', 'BANCO DO BRASIL', 'LOJA MODELO LTDA', '12345678000199', '1234-5', '12345678-9',"
             " '1234567', 'MATRIZ', '17', 3, 2, '5', '41', 'lPadrao'),"
             " ('RURAL', 'RURAL', 'LOJA MODELO LTDA', '', '1234-5', '1-1', '', 'MATRIZ', '1', 0, 0, '', '9', ''),"
             " ('BB2', 'BANCO DO BRASIL', 'OUTRA', '', '1234', '99', '7654321', 'MATRIZ', '17', 0, 0, '', '0', '')",
             "insert into empresa (Descricao, endereco, bairro, cep, siglaestado) values"
             " ('MATRIZ', 'RUA A, 1', 'CENTRO', '01000-000', 'SP')",
             "insert into cliente (fantasia, nome, cgc, endereco, numero, bairro, cidade, uf, cep, Extra2) values"
             " ('JOAO', 'JOAO DA SILVA ME', '12345678/0001-95', 'RUA B', '10', 'VILA', 'SANTOS', 'SP', '11000-000', 's'),"
             " ('D''AVILA', 'MARIA D''AVILA', '', 'RUA C', '2', 'SUL', 'RECIFE', 'PE', '50000-000', 'N')",
             "update cliente set cpf='123.456.789-09', enderecocob='CAIXA POSTAL 9', bairrocob='CENTRO',"
             " cidadecob='RECIFE', ufcob='PE', cepcob='50001-000' where fantasia='D''AVILA'",
    })
        sqls << QString::fromUtf8(sql);
    return sqls;
}
