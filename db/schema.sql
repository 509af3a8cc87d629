-- Torvane database schema (MariaDB 10.11, InnoDB, utf8mb4).
-- One table per statement, grouped by the module that owns it. No foreign-key constraints:
-- the relation table of the data-module base checks references and cascades deletes in code,
-- so every reference column carries a plain index instead.

-- owner: common
CREATE TABLE `ini` (
  `iniid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `section` VARCHAR(64) NOT NULL DEFAULT '',
  `ident` VARCHAR(100) NOT NULL DEFAULT '',
  `value` MEDIUMTEXT,
  UNIQUE KEY `ini_section_ident` (`section`, `ident`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: security
CREATE TABLE `privilege` (
  `privilegeid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `privilegegroup` VARCHAR(50) NOT NULL DEFAULT '',
  `name` VARCHAR(50) NOT NULL DEFAULT '',
  `description` VARCHAR(255) DEFAULT NULL,
  KEY `privilege_group_name` (`privilegegroup`, `name`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: security
CREATE TABLE `user` (
  `userid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `username` VARCHAR(80) NOT NULL DEFAULT '',
  `host` VARCHAR(60) NOT NULL DEFAULT '%',
  `firstname` VARCHAR(50) NOT NULL DEFAULT '',
  `lastname` VARCHAR(50) NOT NULL DEFAULT '',
  `address` VARCHAR(200) DEFAULT NULL,
  `phone` VARCHAR(100) DEFAULT NULL,
  `email` VARCHAR(100) DEFAULT NULL,
  `active` CHAR(1) NOT NULL DEFAULT 'y',
  UNIQUE KEY `user_username` (`username`),
  KEY `user_lastname` (`lastname`),
  KEY `user_firstname` (`firstname`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: security
CREATE TABLE `userprivilege` (
  `userprivilegeid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `userid` INT NOT NULL DEFAULT 0,
  `privilegeid` INT NOT NULL DEFAULT 0,
  UNIQUE KEY `userprivilege_user_privilege` (`userid`, `privilegeid`),
  KEY `userprivilege_privilegeid` (`privilegeid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: product
CREATE TABLE `attributepr` (
  `attributeprid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `attribute` VARCHAR(50) NOT NULL DEFAULT '',
  `required` CHAR(1) NOT NULL DEFAULT 'n',
  `sort` INT NOT NULL DEFAULT 0,
  KEY `attributepr_sort` (`sort`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: product
CREATE TABLE `attributeprvalue` (
  `attributeprvalueid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `attributeprid` INT NOT NULL DEFAULT 0,
  `attributevalue` VARCHAR(100) NOT NULL DEFAULT '',
  `sort` INT NOT NULL DEFAULT 0,
  KEY `attributeprvalue_attribute_value` (`attributeprid`, `attributevalue`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: product
CREATE TABLE `categorypr` (
  `categoryprid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `name` VARCHAR(100) NOT NULL DEFAULT '',
  `parentid` INT NOT NULL DEFAULT 0,
  `maxrebate` DECIMAL(18,6) NOT NULL DEFAULT 0,
  `webrebate` DECIMAL(18,6) NOT NULL DEFAULT 0,
  `b2brebate` DECIMAL(18,6) NOT NULL DEFAULT 0,
  KEY `categorypr_parent_name` (`parentid`, `name`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: product
CREATE TABLE `categoryprattribute` (
  `categoryprattributeid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `categoryprid` INT NOT NULL DEFAULT 0,
  `attributeprid` INT NOT NULL DEFAULT 0,
  `catattribute` VARCHAR(50) NOT NULL DEFAULT '',
  `catattributevalue` VARCHAR(100) NOT NULL DEFAULT '',
  KEY `categoryprattribute_categoryprid` (`categoryprid`),
  KEY `categoryprattribute_attributeprid` (`attributeprid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: product
CREATE TABLE `depreciationaccountinggroup` (
  `depreciationaccountinggroupid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `percent` DECIMAL(18,4) NOT NULL DEFAULT 0,
  `description` VARCHAR(100) DEFAULT NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: product
CREATE TABLE `depreciationgroup` (
  `depreciationgroupid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `percent` DECIMAL(18,4) NOT NULL DEFAULT 0,
  `description` VARCHAR(100) DEFAULT NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: product
CREATE TABLE `fixedasset` (
  `fixedassetid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `productid` INT NOT NULL DEFAULT 0,
  `cataloguenumber` VARCHAR(50) DEFAULT NULL,
  `depreciationenddate` DATE DEFAULT NULL,
  `depreciationpercent` DECIMAL(18,4) NOT NULL DEFAULT 0,
  `depreciationstartdate` DATE DEFAULT NULL,
  `inventorynumber` VARCHAR(50) DEFAULT NULL,
  `serialnumber` VARCHAR(50) DEFAULT NULL,
  `warrantydate` DATE DEFAULT NULL,
  `permanentvalue` DECIMAL(18,2) DEFAULT NULL,
  `depreciationtaxbasevalue` DECIMAL(18,2) DEFAULT NULL,
  `depreciationgroupid` INT DEFAULT NULL,
  `purchasedate` DATE DEFAULT NULL,
  `activationdate` DATE DEFAULT NULL,
  `locationgroup` VARCHAR(50) DEFAULT NULL,
  `location` VARCHAR(50) DEFAULT NULL,
  `depreciationaccountinggroupid` INT DEFAULT NULL,
  KEY `fixedasset_productid` (`productid`),
  KEY `fixedasset_depreciationgroupid` (`depreciationgroupid`),
  KEY `fixedasset_depreciationaccountinggroupid` (`depreciationaccountinggroupid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: product
CREATE TABLE `product` (
  `productid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `active` CHAR(1) NOT NULL DEFAULT 'y',
  `barcode` VARCHAR(50) DEFAULT NULL,
  `code` VARCHAR(50) DEFAULT NULL,
  `inputprice` DECIMAL(18,6) NOT NULL DEFAULT 0,
  `inputpricecurrency` VARCHAR(10) DEFAULT NULL,
  `manufcode` VARCHAR(50) DEFAULT NULL,
  `manufname` VARCHAR(100) DEFAULT NULL,
  `manufseries` VARCHAR(50) DEFAULT NULL,
  `name` VARCHAR(255) DEFAULT NULL,
  `price` DECIMAL(18,6) NOT NULL DEFAULT 0,
  `pricecurrency` VARCHAR(10) DEFAULT NULL,
  `taxid` INT DEFAULT NULL,
  `type` CHAR(1) NOT NULL DEFAULT 'r',
  `unitname` VARCHAR(15) DEFAULT NULL,
  `foreignname` VARCHAR(255) DEFAULT NULL,
  `priceformula` VARCHAR(20) DEFAULT NULL,
  `kasaplu` INT DEFAULT NULL,
  `kasagroupid` INT DEFAULT NULL,
  `kasasort` INT NOT NULL DEFAULT 0,
  `supplyprice` DECIMAL(18,6) NOT NULL DEFAULT 0,
  `planprice` DECIMAL(18,6) NOT NULL DEFAULT 0,
  `rebate` DECIMAL(18,6) NOT NULL DEFAULT 0,
  `recommendedprice` DECIMAL(18,6) NOT NULL DEFAULT 0,
  `recommendedrebate` DECIMAL(18,6) NOT NULL DEFAULT 0,
  `serialnumbers` CHAR(1) NOT NULL DEFAULT 'n',
  `excise` DECIMAL(18,6) NOT NULL DEFAULT 0,
  KEY `product_name` (`name`),
  KEY `product_code` (`code`),
  KEY `product_barcode` (`barcode`),
  KEY `product_foreignname` (`foreignname`),
  KEY `product_manufname` (`manufname`),
  KEY `product_manufcode` (`manufcode`),
  KEY `product_kasaplu` (`kasaplu`),
  KEY `product_type` (`type`),
  KEY `product_pricecurrency` (`pricecurrency`),
  KEY `product_inputpricecurrency` (`inputpricecurrency`),
  KEY `product_taxid` (`taxid`),
  KEY `product_kasagroupid` (`kasagroupid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: product
CREATE TABLE `productaddon` (
  `productaddonid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `productid` INT NOT NULL DEFAULT 0,
  KEY `productaddon_productid` (`productid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: product
CREATE TABLE `productalter` (
  `productalterid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `groupid` INT NOT NULL DEFAULT 0,
  `productid` INT NOT NULL DEFAULT 0,
  KEY `productalter_groupid` (`groupid`),
  KEY `productalter_productid` (`productid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: product
CREATE TABLE `productattribute` (
  `productattributeid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `productid` INT NOT NULL DEFAULT 0,
  `attributeprid1` INT NOT NULL DEFAULT 0,
  `prodattrequired1` CHAR(1) NOT NULL DEFAULT 'n',
  `attributeprvalueid1` INT NOT NULL DEFAULT 0,
  `attributeprid2` INT NOT NULL DEFAULT 0,
  `prodattrequired2` CHAR(1) NOT NULL DEFAULT 'n',
  `attributeprvalueid2` INT NOT NULL DEFAULT 0,
  `attributeprid3` INT NOT NULL DEFAULT 0,
  `prodattrequired3` CHAR(1) NOT NULL DEFAULT 'n',
  `attributeprvalueid3` INT NOT NULL DEFAULT 0,
  `attributeprid4` INT NOT NULL DEFAULT 0,
  `prodattrequired4` CHAR(1) NOT NULL DEFAULT 'n',
  `attributeprvalueid4` INT NOT NULL DEFAULT 0,
  `attributeprid5` INT NOT NULL DEFAULT 0,
  `prodattrequired5` CHAR(1) NOT NULL DEFAULT 'n',
  `attributeprvalueid5` INT NOT NULL DEFAULT 0,
  `prodattribute` VARCHAR(50) NOT NULL DEFAULT '',
  `prodattributevalue` VARCHAR(100) NOT NULL DEFAULT '',
  `prodattbarcode` VARCHAR(20) DEFAULT NULL,
  KEY `productattribute_prodattbarcode` (`prodattbarcode`),
  KEY `productattribute_prodattribute` (`prodattribute`),
  KEY `productattribute_productid` (`productid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: product
CREATE TABLE `productattributewarehouse` (
  `productattributewarehouseid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `productattributeid` INT NOT NULL DEFAULT 0,
  `warehouseid` INT NOT NULL DEFAULT 0,
  `amount` DECIMAL(18,6) NOT NULL DEFAULT 0,
  UNIQUE KEY `productattributewarehouse_attribute_warehouse` (`productattributeid`, `warehouseid`),
  KEY `productattributewarehouse_warehouseid` (`warehouseid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: product
CREATE TABLE `productcategorypr` (
  `productcategoryprid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `productid` INT NOT NULL DEFAULT 0,
  `categoryprid` INT NOT NULL DEFAULT 0,
  KEY `productcategorypr_product_category` (`productid`, `categoryprid`),
  KEY `productcategorypr_categoryprid` (`categoryprid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: product
CREATE TABLE `productdetail` (
  `productdetailid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `productid` INT NOT NULL DEFAULT 0,
  `characteristics` TEXT,
  `description` TEXT,
  `model` VARCHAR(100) DEFAULT NULL,
  `technicaldata` TEXT,
  `warranty` VARCHAR(50) DEFAULT NULL,
  `originalcountry` VARCHAR(50) DEFAULT NULL,
  `exportcountry` VARCHAR(50) DEFAULT NULL,
  `importcountry` VARCHAR(50) DEFAULT NULL,
  `mass` DECIMAL(18,6) DEFAULT 0,
  `commercialpackage` DECIMAL(18,6) DEFAULT NULL,
  `commercialpackagebarcode` VARCHAR(20) DEFAULT NULL,
  `transportpackage` DECIMAL(18,6) DEFAULT NULL,
  `transportpackagebarcode` VARCHAR(20) DEFAULT NULL,
  `minimalorderquantity` DECIMAL(18,6) DEFAULT NULL,
  `massgross` DECIMAL(18,6) DEFAULT NULL,
  `tariffnumber` VARCHAR(30) DEFAULT NULL,
  `additionalrebate` DECIMAL(18,6) DEFAULT 0,
  `maxrebate` DECIMAL(18,6) DEFAULT 0,
  `maxretailrebate` DECIMAL(18,6) DEFAULT NULL,
  `massunitname` VARCHAR(15) DEFAULT NULL,
  `secondunitname` VARCHAR(15) DEFAULT NULL,
  `secondunitnamecoefficient` DECIMAL(18,6) DEFAULT NULL,
  `secondunitnameprice` DECIMAL(18,6) DEFAULT NULL,
  `b2b` CHAR(1) DEFAULT 'n',
  `web` CHAR(1) DEFAULT 'n',
  `webprice` DECIMAL(18,6) DEFAULT NULL,
  `b2bprice` DECIMAL(18,6) DEFAULT NULL,
  `bonus` DECIMAL(18,6) DEFAULT NULL,
  `valutedays` INT DEFAULT NULL,
  `specialprice` CHAR(1) DEFAULT 'n',
  KEY `productdetail_characteristics` (`characteristics`(50)),
  UNIQUE KEY `productdetail_productid` (`productid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: product
CREATE TABLE `productpackaging` (
  `productpackagingid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `productid` INT NOT NULL DEFAULT 0,
  `packagingid` INT NOT NULL DEFAULT 0,
  `productamount` DECIMAL(18,6) NOT NULL DEFAULT 1,
  `packagingamount` DECIMAL(18,6) NOT NULL DEFAULT 1,
  KEY `productpackaging_productid` (`productid`),
  KEY `productpackaging_packagingid` (`packagingid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: product
CREATE TABLE `productrebate` (
  `productrebateid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `productid` INT NOT NULL DEFAULT 0,
  `quantity` DECIMAL(18,6) NOT NULL DEFAULT 0,
  `rebate` DECIMAL(18,6) NOT NULL DEFAULT 0,
  `rebatetype` CHAR(1) NOT NULL DEFAULT 'P',
  KEY `productrebate_productid` (`productid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: product
CREATE TABLE `productvariant` (
  `productvariantid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `productid` INT NOT NULL DEFAULT 0,
  KEY `productvariant_productid` (`productid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: product
CREATE TABLE `productwarehouse` (
  `productwarehouseid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `productid` INT NOT NULL DEFAULT 0,
  `warehouseid` INT NOT NULL DEFAULT 0,
  `amount` DECIMAL(18,6) NOT NULL DEFAULT 0,
  `price` DECIMAL(18,6) NOT NULL DEFAULT 0,
  `reservedamount` DECIMAL(18,6) NOT NULL DEFAULT 0,
  `reversedamount` DECIMAL(18,6) NOT NULL DEFAULT 0,
  `orderedamount` DECIMAL(18,6) NOT NULL DEFAULT 0,
  `place` VARCHAR(20) DEFAULT NULL,
  `minstock` DECIMAL(18,6) DEFAULT 0,
  `maxstock` DECIMAL(18,6) DEFAULT 0,
  UNIQUE KEY `productwarehouse_product_warehouse` (`productid`, `warehouseid`),
  KEY `productwarehouse_warehouseid` (`warehouseid`),
  -- Stock sums per product (the restock list) read the index alone.
  KEY `productwarehouse_stock` (`productid`, `warehouseid`, `amount`, `minstock`, `maxstock`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: product
CREATE TABLE `productworkingoperation` (
  `productworkingoperationid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `productid` INT NOT NULL DEFAULT 0,
  `machinetype` VARCHAR(30) DEFAULT NULL,
  `machinenumber` VARCHAR(30) DEFAULT NULL,
  `description` TEXT,
  `preparationtime` INT DEFAULT NULL,
  `productiontime` INT DEFAULT NULL,
  `sort` INT NOT NULL DEFAULT 0,
  KEY `productworkingoperation_productid` (`productid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: product
CREATE TABLE `tax` (
  `taxid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `name` VARCHAR(50) NOT NULL DEFAULT '',
  `description` VARCHAR(50) DEFAULT NULL,
  `value` DECIMAL(18,4) NOT NULL DEFAULT 0,
  `status` VARCHAR(10) NOT NULL DEFAULT 'standard',
  KEY `tax_name` (`name`),
  KEY `tax_status` (`status`),
  KEY `tax_value` (`value`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: product
CREATE TABLE `warehouse` (
  `warehouseid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `name` VARCHAR(50) NOT NULL DEFAULT '',
  `status` VARCHAR(10) NOT NULL DEFAULT 'standard',
  `address` VARCHAR(255) DEFAULT NULL,
  `city` VARCHAR(50) DEFAULT NULL,
  `zip` VARCHAR(20) DEFAULT NULL,
  `pricetype` VARCHAR(20) NOT NULL DEFAULT 'v',
  `b2b` CHAR(1) NOT NULL DEFAULT 'n',
  `active` CHAR(1) NOT NULL DEFAULT 'y',
  `code` VARCHAR(30) DEFAULT NULL,
  `warehousecurrency` VARCHAR(10) DEFAULT NULL,
  `warehousemethodtype` CHAR(1) DEFAULT NULL,
  `warehouseautopricechange` CHAR(1) NOT NULL DEFAULT 'y',
  `warehouseonlyfreeamount` CHAR(1) NOT NULL DEFAULT 'y',
  `warehouseinternalsupplyprice` CHAR(1) NOT NULL DEFAULT 'n',
  `lastloadeddocumentid` INT DEFAULT NULL,
  `organizationunit` VARCHAR(30) DEFAULT NULL,
  KEY `warehouse_name` (`name`),
  KEY `warehouse_code` (`code`),
  KEY `warehouse_status` (`status`),
  KEY `warehouse_warehousecurrency` (`warehousecurrency`),
  KEY `warehouse_lastloadeddocumentid` (`lastloadeddocumentid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: partner
CREATE TABLE `bankaccount` (
  `bankaccountid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `account` VARCHAR(50) DEFAULT '',
  `bank` VARCHAR(50) DEFAULT NULL,
  `comment` VARCHAR(100) DEFAULT NULL,
  `partnerid` INT DEFAULT NULL,
  `status` VARCHAR(10) NOT NULL DEFAULT 'standard',
  `organizationunit` VARCHAR(30) DEFAULT NULL,
  `overdraft` DECIMAL(18,2) NOT NULL DEFAULT 0.00,
  -- the account number's normal form (its digits; from 18 digits on the bank code and the rest
  -- without leading zeros), kept by the server so a look-up by number is one indexed statement
  `accountnorm` VARCHAR(50) AS (IF(CHAR_LENGTH(REGEXP_REPLACE(IFNULL(`account`,''),'[^0-9]','')) >= 18,
    CONCAT(LEFT(REGEXP_REPLACE(`account`,'[^0-9]',''),3),
           IF(TRIM(LEADING '0' FROM SUBSTRING(REGEXP_REPLACE(`account`,'[^0-9]',''),4)) = '', '0',
              TRIM(LEADING '0' FROM SUBSTRING(REGEXP_REPLACE(`account`,'[^0-9]',''),4)))),
    REGEXP_REPLACE(IFNULL(`account`,''),'[^0-9]',''))) STORED,
  KEY `bankaccount_account` (`account`),
  KEY `bankaccount_accountnorm` (`accountnorm`),
  KEY `bankaccount_partnerid` (`partnerid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: partner
CREATE TABLE `partner` (
  `partnerid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `active` CHAR(1) NOT NULL DEFAULT 'y',
  `name` VARCHAR(100) DEFAULT NULL,
  `partnertype` VARCHAR(50) DEFAULT NULL,
  `address` VARCHAR(255) DEFAULT NULL,
  `zip` VARCHAR(20) DEFAULT NULL,
  `city` VARCHAR(50) DEFAULT NULL,
  `contactperson` VARCHAR(100) DEFAULT NULL,
  `description` TEXT,
  `phone` VARCHAR(100) DEFAULT NULL,
  `fax` VARCHAR(100) DEFAULT NULL,
  `email` VARCHAR(100) DEFAULT NULL,
  `code` VARCHAR(30) DEFAULT NULL,
  `number` VARCHAR(30) DEFAULT NULL,
  `activitydescription` VARCHAR(100) DEFAULT NULL,
  `valutedays` INT NOT NULL DEFAULT 0,
  `rebatepercent` DECIMAL(18,4) NOT NULL DEFAULT 0,
  `categoryrebatepercent` DECIMAL(18,4) NOT NULL DEFAULT 0,
  `creditlimit` DECIMAL(18,2) NOT NULL DEFAULT 0,
  `userid` INT DEFAULT NULL,
  `relatedpartnerid` INT DEFAULT NULL,
  `employeeid` INT DEFAULT NULL,
  `findetailchangedate` DATE DEFAULT NULL,
  `findetailchangeuserid` INT DEFAULT NULL,
  `debtorcompanynumber` VARCHAR(30) DEFAULT NULL,
  KEY `partner_name` (`name`),
  KEY `partner_code` (`code`),
  KEY `partner_number` (`number`),
  KEY `partner_partnertype` (`partnertype`),
  KEY `partner_city` (`city`),
  KEY `partner_zip` (`zip`),
  KEY `partner_contactperson` (`contactperson`),
  KEY `partner_activitydescription` (`activitydescription`),
  KEY `partner_userid` (`userid`),
  KEY `partner_relatedpartnerid` (`relatedpartnerid`),
  KEY `partner_employeeid` (`employeeid`),
  KEY `partner_findetailchangeuserid` (`findetailchangeuserid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: partner
CREATE TABLE `partneraddress` (
  `partneraddressid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `partnerid` INT DEFAULT 0,
  `address` VARCHAR(200) DEFAULT NULL,
  `city` VARCHAR(50) DEFAULT NULL,
  `zip` VARCHAR(20) DEFAULT NULL,
  `deliverycode` VARCHAR(30) DEFAULT NULL,
  `userid` INT DEFAULT NULL,
  `region` VARCHAR(50) DEFAULT NULL,
  `objecttype` VARCHAR(30) DEFAULT NULL,
  `salessource` VARCHAR(30) DEFAULT NULL,
  KEY `partneraddress_address` (`address`),
  KEY `partneraddress_partnerid` (`partnerid`),
  KEY `partneraddress_userid` (`userid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: partner
CREATE TABLE `partnercassasconto` (
  `partnercassascontoid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `partnerid` INT NOT NULL DEFAULT 0,
  KEY `partnercassasconto_partnerid` (`partnerid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: partner
CREATE TABLE `partnercategorypr` (
  `partnercategoryprid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `partnerid` INT NOT NULL DEFAULT 0,
  `categoryprid` INT NOT NULL DEFAULT 0,
  `rebatepercent` DECIMAL(18,4) NOT NULL DEFAULT 0,
  `valutedays` INT NOT NULL DEFAULT 0,
  `periodfromdate` DATE DEFAULT NULL,
  `periodtodate` DATE DEFAULT NULL,
  `periodrebatepercent` DECIMAL(18,4) DEFAULT 0,
  `specialrebatepercent` DECIMAL(18,4) DEFAULT 0,
  KEY `partnercategorypr_partner_category` (`partnerid`, `categoryprid`),
  KEY `partnercategorypr_categoryprid` (`categoryprid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: partner
CREATE TABLE `partnercontact` (
  `partnercontactid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `partnerid` INT DEFAULT 0,
  `firstname` VARCHAR(50) DEFAULT NULL,
  `lastname` VARCHAR(50) DEFAULT NULL,
  `position` VARCHAR(20) DEFAULT NULL,
  `phone` VARCHAR(100) DEFAULT NULL,
  `email` VARCHAR(100) DEFAULT NULL,
  `note` VARCHAR(200) DEFAULT NULL,
  KEY `partnercontact_partnerid` (`partnerid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: partner
CREATE TABLE `partnerdetail` (
  `partnerdetailid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `partnerid` INT NOT NULL DEFAULT 0,
  `note` TEXT,
  `barcode` VARCHAR(50) DEFAULT NULL,
  `documentdescription` TEXT,
  `contractdate` DATE DEFAULT NULL,
  KEY `partnerdetail_barcode` (`barcode`),
  UNIQUE KEY `partnerdetail_partnerid` (`partnerid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: partner
CREATE TABLE `partnerlogin` (
  `partnerloginid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `partnerid` INT NOT NULL DEFAULT 0,
  KEY `partnerlogin_partnerid` (`partnerid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: partner
CREATE TABLE `zipcityframe` (
  `zipcityframeid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `city` VARCHAR(50) DEFAULT NULL,
  `zip` VARCHAR(20) DEFAULT NULL,
  KEY `zipcityframe_zip` (`zip`),
  KEY `zipcityframe_city` (`city`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: document
CREATE TABLE `currency` (
  `currencyid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `code` VARCHAR(10) NOT NULL DEFAULT '',
  `name` VARCHAR(50) NOT NULL DEFAULT '',
  `status` VARCHAR(10) NOT NULL DEFAULT 'standard',
  `shortname` VARCHAR(10) NOT NULL DEFAULT '',
  `position` CHAR(1) NOT NULL DEFAULT 'e',
  UNIQUE KEY `currency_code` (`code`),
  KEY `currency_status` (`status`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: document
CREATE TABLE `currencyexchange` (
  `currencyexchangeid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `exchangelistid` INT NOT NULL DEFAULT 0,
  `code1` VARCHAR(10) NOT NULL DEFAULT '',
  `code1amount` DECIMAL(18,6) NOT NULL DEFAULT 1,
  `code2` VARCHAR(10) NOT NULL DEFAULT '',
  `code2amount` DECIMAL(18,6) NOT NULL DEFAULT 1,
  KEY `currencyexchange_code1` (`code1`),
  KEY `currencyexchange_code2` (`code2`),
  KEY `currencyexchange_list_codes` (`exchangelistid`, `code1`, `code2`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: document
CREATE TABLE `currencyexchangex` (
  `currencyexchangexid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `exchangelistid` INT NOT NULL DEFAULT 0,
  `code1` VARCHAR(3) NOT NULL DEFAULT '',
  `code1amount` DECIMAL(18,6) NOT NULL DEFAULT 0,
  `code2` VARCHAR(3) NOT NULL DEFAULT '',
  `code2amount` DECIMAL(18,6) NOT NULL DEFAULT 0,
  KEY `currencyexchangex_exchangelistid` (`exchangelistid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: document
CREATE TABLE `deliverytype` (
  `deliverytypeid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `deliverytypename` VARCHAR(100) NOT NULL DEFAULT '',
  `sort` INT NOT NULL DEFAULT 0,
  KEY `deliverytype_sort` (`sort`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: document
CREATE TABLE `docfinitem` (
  `docfinitemid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `inquantity` DECIMAL(18,6) NOT NULL DEFAULT 0,
  `outquantity` DECIMAL(18,6) NOT NULL DEFAULT 0,
  -- Values are kept as exact decimals, so the sums of a stock position are exact to the cent.
  `price` DECIMAL(28,13) NOT NULL DEFAULT 0,
  `debit` DECIMAL(28,13) NOT NULL DEFAULT 0,
  `credit` DECIMAL(28,13) NOT NULL DEFAULT 0,
  `documentid` INT NOT NULL DEFAULT 0,
  `productid` INT NOT NULL DEFAULT 0,
  `warehouseid` INT NOT NULL DEFAULT 0,
  -- A stock position's sums (the average price) read this index alone.
  KEY `docfinitem_product_warehouse` (`productid`, `warehouseid`, `documentid`, `inquantity`, `outquantity`, `debit`, `credit`),
  KEY `docfinitem_documentid` (`documentid`),
  KEY `docfinitem_warehouseid` (`warehouseid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: document
CREATE TABLE `document` (
  `documentid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `documenttype` CHAR(1) NOT NULL DEFAULT '',
  `number` VARCHAR(50) DEFAULT NULL,
  `status` CHAR(1) NOT NULL DEFAULT 'n',
  `direction` INT NOT NULL DEFAULT 0,
  `docreturn` CHAR(1) NOT NULL DEFAULT 'n',
  `correctgoods` VARCHAR(5) NOT NULL DEFAULT 'n',
  `documentdate` DATE DEFAULT NULL,
  `valutedate` DATE DEFAULT NULL,
  `documentissuedate` DATE DEFAULT NULL,
  `documentadmissiondate` DATE DEFAULT NULL,
  `documentcurrency` VARCHAR(10) DEFAULT NULL,
  `inputcurrency` VARCHAR(10) DEFAULT NULL,
  `exchangelistid` INT DEFAULT NULL,
  `partnerid` INT DEFAULT NULL,
  `partnername` VARCHAR(100) DEFAULT NULL,
  `partneraddressid` INT DEFAULT NULL,
  `warehouseid` INT DEFAULT NULL,
  `inwarehouseid` INT DEFAULT NULL,
  `reservationid` INT DEFAULT NULL,
  `relateddocumentid` INT DEFAULT NULL,
  `vehicleid` INT DEFAULT NULL,
  `transporterrandid` INT DEFAULT NULL,
  `documentchargetypeid` INT DEFAULT NULL,
  `userid` INT DEFAULT NULL,
  `statement` CHAR(1) DEFAULT 'n',
  `comment` VARCHAR(255) DEFAULT NULL,
  `description` TEXT,
  KEY `document_documentdate` (`documentdate`),
  KEY `document_status` (`status`),
  KEY `document_valutedate` (`valutedate`),
  KEY `document_documentcurrency` (`documentcurrency`),
  KEY `document_inputcurrency` (`inputcurrency`),
  KEY `document_partnername` (`partnername`),
  KEY `document_type_number` (`documenttype`, `number`, `docreturn`),
  KEY `document_exchangelistid` (`exchangelistid`),
  KEY `document_warehouseid` (`warehouseid`),
  KEY `document_inwarehouseid` (`inwarehouseid`),
  KEY `document_partnerid` (`partnerid`),
  KEY `document_partneraddressid` (`partneraddressid`),
  KEY `document_reservationid` (`reservationid`),
  KEY `document_relateddocumentid` (`relateddocumentid`),
  KEY `document_userid` (`userid`),
  KEY `document_vehicleid` (`vehicleid`),
  KEY `document_transporterrandid` (`transporterrandid`),
  KEY `document_documentchargetypeid` (`documentchargetypeid`),
  KEY `document_type_date` (`documenttype`, `documentdate`),
  KEY `document_numbering` (`documenttype`, `docreturn`, `documentdate`, `warehouseid`, `inwarehouseid`, `number`),
  KEY `document_number` (`number`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: document
-- Documents per type, return flag, day and warehouses, as numbering counts them (number set and
-- not 'kasa'; a missing warehouse is -1). The document module keeps it in step in the same
-- transaction as every document it writes (no triggers: a restore refuses them), so that the
-- count of a period sums a few hundred rows instead of reading every document of it.
CREATE TABLE `documentnumbercount` (
  `documenttype` CHAR(1) NOT NULL,
  `docreturn` CHAR(1) NOT NULL,
  `documentdate` DATE NOT NULL,
  `warehouseid` INT NOT NULL,
  `inwarehouseid` INT NOT NULL,
  `documents` INT NOT NULL DEFAULT 0,
  PRIMARY KEY (`documenttype`, `docreturn`, `documentdate`, `warehouseid`, `inwarehouseid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: document
-- The stock-value sums of every product and warehouse over the stock-value rows of existing
-- documents. The document module keeps it in step in the same transaction as every write of
-- docfinitem, so that the average price of a thousand products is a thousand key reads plus the
-- rows of the few documents dated later, instead of every row of their history.
CREATE TABLE `docfinbalance` (
  `productid` INT NOT NULL,
  `warehouseid` INT NOT NULL,
  `quantity` DECIMAL(30,6) NOT NULL DEFAULT 0,
  `balance` DECIMAL(40,13) NOT NULL DEFAULT 0,
  PRIMARY KEY (`productid`, `warehouseid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: document
CREATE TABLE `documentchargetype` (
  `documentchargetypeid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `documentchargetypename` VARCHAR(100) DEFAULT '',
  `sort` INT NOT NULL DEFAULT 0
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: document
CREATE TABLE `documentcost` (
  `documentcostid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `documentid` INT NOT NULL DEFAULT 0,
  `description` VARCHAR(50) DEFAULT NULL,
  `value` DECIMAL(18,2) NOT NULL DEFAULT 0,
  `partnerid` INT DEFAULT NULL,
  `expenseid` INT DEFAULT NULL,
  `taxid` INT DEFAULT NULL,
  `taxamount` DECIMAL(18,2) NOT NULL DEFAULT 0,
  KEY `documentcost_documentid` (`documentid`),
  KEY `documentcost_taxid` (`taxid`),
  KEY `documentcost_partnerid` (`partnerid`),
  KEY `documentcost_expenseid` (`expenseid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: document
CREATE TABLE `documentdoc` (
  `documentid` INT NOT NULL DEFAULT 0,
  `relateddocumentid` INT NOT NULL DEFAULT 0,
  `documentdocid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  KEY `documentdoc_documentid_relateddocumentid` (`documentid`, `relateddocumentid`),
  KEY `documentdoc_relateddocumentid` (`relateddocumentid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: document
CREATE TABLE `documentitem` (
  `documentitemid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `documentid` INT NOT NULL DEFAULT 0,
  `sort` INT NOT NULL DEFAULT 0,
  `productid` INT DEFAULT NULL,
  `productname` VARCHAR(255) DEFAULT NULL,
  `quantity` DECIMAL(18,6) NOT NULL DEFAULT 0,
  `price` DECIMAL(18,6) NOT NULL DEFAULT 0,
  `price2` DECIMAL(18,6) NOT NULL DEFAULT 0,
  `rebate` DECIMAL(18,6) NOT NULL DEFAULT 0,
  `rebatetype` CHAR(1) NOT NULL DEFAULT 'P',
  `specialrebate` DECIMAL(18,6) NOT NULL DEFAULT 0,
  `specialrebatetype` CHAR(1) NOT NULL DEFAULT 'P',
  `margin` DECIMAL(18,6) NOT NULL DEFAULT 0,
  `marginetype` CHAR(1) NOT NULL DEFAULT 'P',
  `cost` DECIMAL(18,6) NOT NULL DEFAULT 0,
  `costtype` CHAR(1) NOT NULL DEFAULT 'T',
  `taxid` INT DEFAULT NULL,
  `taxvalue` DECIMAL(18,6) NOT NULL DEFAULT 0,
  `intax` DECIMAL(18,6) NOT NULL DEFAULT 0,
  `itemvalue` DECIMAL(18,6) NOT NULL DEFAULT 0,
  `note` VARCHAR(255) DEFAULT NULL,
  KEY `documentitem_productname` (`productname`),
  KEY `documentitem_documentid_sort` (`documentid`, `sort`),
  -- A product's movements (the warehouse card) read the index alone before joining their documents.
  KEY `documentitem_productid` (`productid`, `documentid`, `quantity`),
  KEY `documentitem_taxid` (`taxid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: document
CREATE TABLE `documentitemattribute` (
  `documentitemattributeid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `documentitemid` INT NOT NULL DEFAULT 0,
  `documentid` INT NOT NULL DEFAULT 0,
  `productid` INT DEFAULT NULL,
  `productattributeid` INT DEFAULT NULL,
  `quantity` DECIMAL(18,6) NOT NULL DEFAULT 0,
  KEY `documentitemattribute_documentitemid` (`documentitemid`),
  KEY `documentitemattribute_productattributeid` (`productattributeid`),
  KEY `documentitemattribute_documentid` (`documentid`),
  KEY `documentitemattribute_productid` (`productid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: document
CREATE TABLE `documentretailpayment` (
  `documentretailpaymentid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `documentid` INT NOT NULL DEFAULT 0,
  `cashincome` DECIMAL(18,2) NOT NULL DEFAULT 0,
  `cashincometaxvalue` DECIMAL(18,2) NOT NULL DEFAULT 0,
  `chequeincome` DECIMAL(18,2) NOT NULL DEFAULT 0,
  `chequeincometaxvalue` DECIMAL(18,2) NOT NULL DEFAULT 0,
  `cardincome` DECIMAL(18,2) NOT NULL DEFAULT 0,
  `cardincometaxvalue` DECIMAL(18,2) NOT NULL DEFAULT 0,
  `installmentsnumber` SMALLINT NOT NULL DEFAULT 1,
  KEY `documentretailpayment_documentid` (`documentid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: document
CREATE TABLE `exchangelist` (
  `exchangelistid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `fromdate` DATE DEFAULT NULL,
  `todate` DATE DEFAULT NULL,
  `listtype` VARCHAR(50) DEFAULT NULL,
  KEY `exchangelist_listtype` (`listtype`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: document
CREATE TABLE `expense` (
  `expenseid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `parentid` INT NOT NULL DEFAULT 0,
  `description` VARCHAR(100) NOT NULL DEFAULT '',
  `organizationunit` VARCHAR(30) DEFAULT NULL,
  KEY `expense_parent_description` (`parentid`, `description`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: document
CREATE TABLE `income` (
  `incomeid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `parentid` INT NOT NULL DEFAULT 0,
  `description` VARCHAR(100) NOT NULL DEFAULT '',
  `organizationunit` VARCHAR(30) DEFAULT NULL,
  KEY `income_parent_description` (`parentid`, `description`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: bank
CREATE TABLE `bankstatement` (
  `bankstatementid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `bankaccountid` INT DEFAULT NULL,
  `userid` INT DEFAULT NULL,
  `currency` VARCHAR(3) DEFAULT NULL,
  `statementdate` DATE DEFAULT NULL,
  `number` VARCHAR(30) DEFAULT NULL,
  `statementtype` VARCHAR(2) NOT NULL DEFAULT 'I',
  `exchangelistid` INT DEFAULT NULL,
  KEY `bankstatement_statementdate` (`statementdate`),
  KEY `bankstatement_currency` (`currency`),
  KEY `bankstatement_account_date` (`bankaccountid`, `statementdate`),
  KEY `bankstatement_userid` (`userid`),
  KEY `bankstatement_exchangelistid` (`exchangelistid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: bank
CREATE TABLE `bankstatementitem` (
  `bankstatementitemid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `credit` DECIMAL(18,2) NOT NULL DEFAULT 0,
  `debit` DECIMAL(18,2) NOT NULL DEFAULT 0,
  `description` VARCHAR(50) DEFAULT NULL,
  `model` VARCHAR(50) DEFAULT NULL,
  `partnerid` INT DEFAULT NULL,
  `bankaccountid` INT DEFAULT NULL,
  `documentid` INT DEFAULT NULL,
  `bankstatementid` INT NOT NULL DEFAULT 0,
  `casherrandnumber` INT DEFAULT NULL,
  `checknumber` VARCHAR(30) DEFAULT NULL,
  `checkdate` DATE DEFAULT NULL,
  `checkbankaccount` VARCHAR(50) DEFAULT NULL,
  `checktype` VARCHAR(30) DEFAULT NULL,
  `partnername` VARCHAR(100) DEFAULT NULL,
  -- The amounts ride in the statement's index: an account's balance before a date is summed
  -- from the index alone, however many items the account has.
  KEY `bankstatementitem_bankstatementid` (`bankstatementid`, `credit`, `debit`),
  KEY `bankstatementitem_partnerid` (`partnerid`),
  KEY `bankstatementitem_documentid` (`documentid`),
  KEY `bankstatementitem_bankaccountid` (`bankaccountid`),
  KEY `bankstatementitem_casherrandnumber` (`casherrandnumber`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: vat
CREATE TABLE `vatextra` (
  `vatextraid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `name` VARCHAR(200) NOT NULL DEFAULT '',
  KEY `vatextra_name` (`name`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: vat
CREATE TABLE `vatitem` (
  `vatitemid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `documentid` INT DEFAULT NULL,
  `bankstatementitemid` INT DEFAULT NULL,
  `direction` SMALLINT NOT NULL DEFAULT 0,
  `vatdate` DATE DEFAULT NULL,
  `vatrate` DECIMAL(18,4) NOT NULL DEFAULT 0,
  `value` DECIMAL(18,4) NOT NULL DEFAULT 0,
  `vat` DECIMAL(18,4) NOT NULL DEFAULT 0,
  `vatextraid` INT NOT NULL DEFAULT 1,
  `vattype` VARCHAR(2) DEFAULT NULL,
  `description` VARCHAR(200) DEFAULT NULL,
  `partnerid` INT DEFAULT NULL,
  KEY `vatitem_documentid` (`documentid`),
  KEY `vatitem_bankstatementitemid` (`bankstatementitemid`),
  KEY `vatitem_vatextraid` (`vatextraid`),
  KEY `vatitem_date_direction` (`vatdate`, `direction`),
  KEY `vatitem_partnerid` (`partnerid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: debtwizard
CREATE TABLE `legalinterestrate` (
  `legalinterestrateid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `year` SMALLINT NOT NULL,
  `month` SMALLINT NOT NULL,
  `day` SMALLINT NOT NULL DEFAULT 0,
  `interest` DECIMAL(12,6) NOT NULL,
  KEY `legalinterestrate_year_month` (`year`, `month`, `legalinterestrateid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: crm
CREATE TABLE `customeractivity` (
  `customeractivityid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `userid` INT DEFAULT NULL,
  `partnercontactid` INT DEFAULT NULL,
  `partnerid` INT DEFAULT NULL,
  `parentid` INT DEFAULT NULL,
  `activitytype` CHAR(1) NOT NULL,
  `activitydatetime` DATETIME DEFAULT NULL,
  `subject` VARCHAR(255) DEFAULT NULL,
  `note` TEXT,
  `openingdate` DATE DEFAULT NULL,
  `closingdate` DATE DEFAULT NULL,
  `comment` VARCHAR(255) DEFAULT NULL,
  KEY `customeractivity_activitydatetime` (`activitydatetime`),
  KEY `customeractivity_parentid` (`parentid`),
  KEY `customeractivity_partnerid` (`partnerid`),
  KEY `customeractivity_partnercontactid` (`partnercontactid`),
  KEY `customeractivity_userid` (`userid`),
  KEY `customeractivity_activitytype` (`activitytype`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: crm
CREATE TABLE `opportunity` (
  `opportunityid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `customeractivityid` INT DEFAULT NULL,
  `name` VARCHAR(50) DEFAULT NULL,
  `opportunitytype` VARCHAR(30) DEFAULT NULL,
  `status` VARCHAR(30) DEFAULT NULL,
  `source` VARCHAR(30) DEFAULT NULL,
  `newproduct` CHAR(1) NOT NULL DEFAULT 'n',
  `possibility` INT NOT NULL DEFAULT 0,
  `concurents` VARCHAR(100) DEFAULT NULL,
  `number` VARCHAR(30) DEFAULT NULL,
  KEY `opportunity_customeractivityid` (`customeractivityid`),
  KEY `opportunity_number` (`number`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: crm
CREATE TABLE `opportunitydocument` (
  `opportunitydocumentid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `opportunityid` INT DEFAULT NULL,
  `documentid` INT DEFAULT NULL,
  `accepted` CHAR(1) NOT NULL DEFAULT 'n',
  `rejectionreason` VARCHAR(100) DEFAULT NULL,
  KEY `opportunitydocument_opportunityid` (`opportunityid`),
  KEY `opportunitydocument_documentid` (`documentid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: crm
CREATE TABLE `opportunityerrand` (
  `opportunityerrandid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `opportunityid` INT DEFAULT NULL,
  `errandid` INT DEFAULT NULL,
  KEY `opportunityerrand_opportunityid` (`opportunityid`),
  KEY `opportunityerrand_errandid` (`errandid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: crm
CREATE TABLE `opportunityproduct` (
  `opportunityproductid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `opportunityid` INT DEFAULT NULL,
  `productid` INT DEFAULT NULL,
  `quantity` DECIMAL(18,4) NOT NULL,
  `price` DECIMAL(18,4) NOT NULL,
  `sort` INT NOT NULL,
  KEY `opportunityproduct_opportunityid` (`opportunityid`, `sort`),
  KEY `opportunityproduct_productid` (`productid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: crm
CREATE TABLE `opportunitystatus` (
  `opportunitystatusid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `opportunityid` INT DEFAULT NULL,
  `status` VARCHAR(30) DEFAULT NULL,
  `changedatetime` DATETIME DEFAULT NULL,
  `userid` INT DEFAULT NULL,
  KEY `opportunitystatus_opportunityid` (`opportunityid`, `changedatetime`),
  KEY `opportunitystatus_userid` (`userid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: cash
CREATE TABLE `cash` (
  `cashid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: cash
CREATE TABLE `casherrand` (
  `casherrandid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `cashid` INT NOT NULL DEFAULT 0,
  KEY `casherrand_cashid` (`cashid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: cemetery
CREATE TABLE `cemeteryitem` (
  `cemeteryitemid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `partnerid` INT DEFAULT NULL,
  KEY `cemeteryitem_partnerid` (`partnerid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: clinic
CREATE TABLE `clinicdiagnosis` (
  `clinicdiagnosisid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: clinic
CREATE TABLE `clinicexamination` (
  `clinicexaminationid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `clinicpatientid` INT DEFAULT NULL,
  `clinicdiagnosisid` INT DEFAULT NULL,
  KEY `clinicexamination_clinicpatientid` (`clinicpatientid`),
  KEY `clinicexamination_clinicdiagnosisid` (`clinicdiagnosisid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: clinic
CREATE TABLE `clinicpatient` (
  `clinicpatientid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: fa
CREATE TABLE `fadocument` (
  `fadocumentid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: fa
CREATE TABLE `fadocumentitem` (
  `fadocumentitemid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `fadocumentid` INT NOT NULL DEFAULT 0,
  `productid` INT DEFAULT NULL,
  KEY `fadocumentitem_fadocumentid` (`fadocumentid`),
  KEY `fadocumentitem_productid` (`productid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: financial
CREATE TABLE `account` (
  `accountid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `type` VARCHAR(50) DEFAULT NULL,
  KEY `account_type` (`type`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: financial
CREATE TABLE `accountnew` (
  `accountnewid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `type` VARCHAR(50) DEFAULT NULL,
  `code` VARCHAR(20) DEFAULT NULL,
  `name` VARCHAR(100) DEFAULT NULL,
  KEY `accountnew_type` (`type`),
  KEY `accountnew_code` (`code`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: financial
CREATE TABLE `precept` (
  `preceptid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `parentid` INT DEFAULT NULL,
  `precepttypeid` INT DEFAULT NULL,
  `foreigntable` VARCHAR(50) DEFAULT NULL,
  `foreignid` INT DEFAULT NULL,
  `preceptdate` DATE DEFAULT NULL,
  `status` CHAR(1) NOT NULL DEFAULT 'n',
  KEY `precept_foreign` (`foreigntable`, `foreignid`),
  KEY `precept_preceptdate` (`preceptdate`),
  KEY `precept_parentid` (`parentid`),
  KEY `precept_precepttypeid` (`precepttypeid`),
  KEY `precept_foreignid` (`foreignid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: financial
CREATE TABLE `preceptitem` (
  `preceptitemid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `preceptid` INT NOT NULL DEFAULT 0,
  `accountid` INT DEFAULT NULL,
  `accountnewid` INT DEFAULT NULL,
  `foreignid` INT DEFAULT NULL,
  `debit` DECIMAL(18,2) NOT NULL DEFAULT 0,
  `credit` DECIMAL(18,2) NOT NULL DEFAULT 0,
  `description` VARCHAR(255) DEFAULT NULL,
  `sort` INT NOT NULL DEFAULT 0,
  KEY `preceptitem_preceptid` (`preceptid`),
  KEY `preceptitem_accountnewid` (`accountnewid`),
  KEY `preceptitem_foreignid` (`foreignid`),
  KEY `preceptitem_accountid` (`accountid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: financial
CREATE TABLE `precepttype` (
  `precepttypeid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: financial
CREATE TABLE `accountframe` (
  `accountframeid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `code` VARCHAR(20) DEFAULT NULL,
  `name` VARCHAR(100) DEFAULT NULL,
  `type` VARCHAR(50) DEFAULT NULL,
  KEY `accountframe_code` (`code`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: financial
CREATE TABLE `accountframenew` (
  `accountframenewid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `code` VARCHAR(20) DEFAULT NULL,
  `name` VARCHAR(100) DEFAULT NULL,
  `type` VARCHAR(50) DEFAULT NULL,
  KEY `accountframenew_code` (`code`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: financial
CREATE TABLE `financialini` (
  `financialiniid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `section` VARCHAR(64) NOT NULL DEFAULT '',
  `ident` VARCHAR(100) NOT NULL DEFAULT '',
  `value` MEDIUMTEXT,
  UNIQUE KEY `financialini_section_ident` (`section`, `ident`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: hresources
CREATE TABLE `employee` (
  `employeeid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `firstname` VARCHAR(50) DEFAULT NULL,
  `lastname` VARCHAR(50) DEFAULT NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: hresources
CREATE TABLE `employeelogin` (
  `employeeloginid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `employeeid` INT NOT NULL DEFAULT 0,
  KEY `employeelogin_employeeid` (`employeeid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: hresources
CREATE TABLE `employeepreviousworking` (
  `employeepreviousworkingid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `employeeid` INT NOT NULL DEFAULT 0,
  KEY `employeepreviousworking_employeeid` (`employeeid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: hresources
CREATE TABLE `employeetransportzone` (
  `employeetransportzoneid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `employeeid` INT DEFAULT NULL,
  KEY `employeetransportzone_employeeid` (`employeeid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: hresources
CREATE TABLE `binarydata` (
  `binarydataid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `employeeid` INT DEFAULT NULL,
  `name` VARCHAR(100) DEFAULT NULL,
  `data` LONGBLOB,
  KEY `binarydata_employeeid` (`employeeid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: hresources
CREATE TABLE `employeepreviousaveragevalue` (
  `employeepreviousaveragevalueid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `employeeid` INT NOT NULL DEFAULT 0,
  `month` DATE DEFAULT NULL,
  `value` DECIMAL(18,4) NOT NULL DEFAULT 0,
  KEY `employeepreviousaveragevalue_employeeid` (`employeeid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: hresources
CREATE TABLE `workingstate` (
  `workingstateid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `code` VARCHAR(20) DEFAULT NULL,
  `name` VARCHAR(100) DEFAULT NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: ledger
CREATE TABLE `ledgeritem` (
  `ledgeritemid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `partnerid` INT DEFAULT NULL,
  `documentid` INT DEFAULT NULL,
  `userid` INT DEFAULT NULL,
  `inuserid` INT DEFAULT NULL,
  `outuserid` INT DEFAULT NULL,
  KEY `ledgeritem_documentid` (`documentid`),
  KEY `ledgeritem_partnerid` (`partnerid`),
  KEY `ledgeritem_userid` (`userid`),
  KEY `ledgeritem_inuserid` (`inuserid`),
  KEY `ledgeritem_outuserid` (`outuserid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: measuring
CREATE TABLE `measureerrand` (
  `measureerrandid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `documentid` INT DEFAULT NULL,
  `vehicleid` INT DEFAULT NULL,
  `transporterrandid` INT DEFAULT NULL,
  KEY `measureerrand_documentid` (`documentid`),
  KEY `measureerrand_vehicleid` (`vehicleid`),
  KEY `measureerrand_transporterrandid` (`transporterrandid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: parking
CREATE TABLE `parkingdocument` (
  `parkingdocumentid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `userid` INT DEFAULT NULL,
  KEY `parkingdocument_userid` (`userid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: parking
CREATE TABLE `parkingdocumentitem` (
  `parkingdocumentitemid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `parkingdocumentid` INT NOT NULL DEFAULT 0,
  `productid` INT DEFAULT NULL,
  `taxid` INT DEFAULT NULL,
  KEY `parkingdocumentitem_parkingdocumentid` (`parkingdocumentid`),
  KEY `parkingdocumentitem_productid` (`productid`),
  KEY `parkingdocumentitem_taxid` (`taxid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: parking
CREATE TABLE `parkingzoneframe` (
  `parkingzoneframeid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `productid` INT DEFAULT NULL,
  `name` VARCHAR(100) DEFAULT NULL,
  KEY `parkingzoneframe_productid` (`productid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: pos
CREATE TABLE `kasaclient` (
  `kasaclientid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `partnerid` INT DEFAULT NULL,
  `userid` INT DEFAULT NULL,
  KEY `kasaclient_partnerid` (`partnerid`),
  KEY `kasaclient_userid` (`userid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: pos
CREATE TABLE `kasadocument` (
  `kasadocumentid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `documentid` INT NOT NULL DEFAULT 0,
  KEY `kasadocument_documentid` (`documentid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: pos
CREATE TABLE `kasaemployeewarehouse` (
  `kasaemployeewarehouseid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `warehouseid` INT NOT NULL DEFAULT 0,
  KEY `kasaemployeewarehouse_warehouseid` (`warehouseid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: pos
CREATE TABLE `kasaerrand` (
  `kasaerrandid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `kasaclientid` INT DEFAULT NULL,
  `warehouseid` INT DEFAULT NULL,
  `userid` INT DEFAULT NULL,
  KEY `kasaerrand_kasaclientid` (`kasaclientid`),
  KEY `kasaerrand_warehouseid` (`warehouseid`),
  KEY `kasaerrand_userid` (`userid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: pos
CREATE TABLE `kasaerranditem` (
  `kasaerranditemid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `kasaerrandid` INT NOT NULL DEFAULT 0,
  KEY `kasaerranditem_kasaerrandid` (`kasaerrandid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: pos
CREATE TABLE `kasagroup` (
  `kasagroupid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `name` VARCHAR(50) DEFAULT NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: pos
CREATE TABLE `kasaoption` (
  `kasaoptionid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `warehouseid` INT NOT NULL DEFAULT 0,
  KEY `kasaoption_warehouseid` (`warehouseid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: pos
CREATE TABLE `kasatable` (
  `kasatableid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: pos
CREATE TABLE `kasatableitem` (
  `kasatableitemid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `kasatableid` INT NOT NULL DEFAULT 0,
  `productid` INT DEFAULT NULL,
  KEY `kasatableitem_kasatableid` (`kasatableid`),
  KEY `kasatableitem_productid` (`productid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: pos
CREATE TABLE `kasadeleteditem` (
  `kasadeleteditemid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `kasadocumentid` INT DEFAULT NULL,
  `productid` INT DEFAULT NULL,
  `userid` INT DEFAULT NULL,
  `quantity` DECIMAL(18,4) NOT NULL DEFAULT 0,
  `deleted` DATETIME DEFAULT NULL,
  KEY `kasadeleteditem_kasadocumentid` (`kasadocumentid`),
  KEY `kasadeleteditem_productid` (`productid`),
  KEY `kasadeleteditem_userid` (`userid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: pos
CREATE TABLE `kasaemployee` (
  `kasaemployeeid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `employeeid` INT DEFAULT NULL,
  `warehouseid` INT DEFAULT NULL,
  `name` VARCHAR(100) DEFAULT NULL,
  KEY `kasaemployee_employeeid` (`employeeid`),
  KEY `kasaemployee_warehouseid` (`warehouseid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: pos
CREATE TABLE `kasaloggeditem` (
  `kasaloggeditemid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `kasadocumentid` INT DEFAULT NULL,
  `productid` INT DEFAULT NULL,
  `userid` INT DEFAULT NULL,
  `quantity` DECIMAL(18,4) NOT NULL DEFAULT 0,
  `logged` DATETIME DEFAULT NULL,
  KEY `kasaloggeditem_kasadocumentid` (`kasadocumentid`),
  KEY `kasaloggeditem_productid` (`productid`),
  KEY `kasaloggeditem_userid` (`userid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: pos
CREATE TABLE `kasaorder` (
  `kasaorderid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `kasatableid` INT DEFAULT NULL,
  `kasaemployeeid` INT DEFAULT NULL,
  `warehouseid` INT DEFAULT NULL,
  `orderdate` DATETIME DEFAULT NULL,
  KEY `kasaorder_kasatableid` (`kasatableid`),
  KEY `kasaorder_kasaemployeeid` (`kasaemployeeid`),
  KEY `kasaorder_warehouseid` (`warehouseid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: pos
CREATE TABLE `kasaorderitem` (
  `kasaorderitemid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `kasaorderid` INT NOT NULL DEFAULT 0,
  `productid` INT DEFAULT NULL,
  `quantity` DECIMAL(18,4) NOT NULL DEFAULT 0,
  KEY `kasaorderitem_kasaorderid` (`kasaorderid`),
  KEY `kasaorderitem_productid` (`productid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: pos
CREATE TABLE `kasaorderitemaddon` (
  `kasaorderitemaddonid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `kasaorderitemid` INT NOT NULL DEFAULT 0,
  `productid` INT DEFAULT NULL,
  `quantity` DECIMAL(18,4) NOT NULL DEFAULT 0,
  KEY `kasaorderitemaddon_kasaorderitemid` (`kasaorderitemid`),
  KEY `kasaorderitemaddon_productid` (`productid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: pos
CREATE TABLE `kasapump` (
  `kasapumpid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `warehouseid` INT DEFAULT NULL,
  `productid` INT DEFAULT NULL,
  `name` VARCHAR(50) DEFAULT NULL,
  KEY `kasapump_warehouseid` (`warehouseid`),
  KEY `kasapump_productid` (`productid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: pos
CREATE TABLE `kasatableitemaddon` (
  `kasatableitemaddonid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `kasatableitemid` INT NOT NULL DEFAULT 0,
  `productid` INT DEFAULT NULL,
  `quantity` DECIMAL(18,4) NOT NULL DEFAULT 0,
  KEY `kasatableitemaddon_kasatableitemid` (`kasatableitemid`),
  KEY `kasatableitemaddon_productid` (`productid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: pos
CREATE TABLE `kasatableoutcomeitem` (
  `kasatableoutcomeitemid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `kasatableid` INT NOT NULL DEFAULT 0,
  `productid` INT DEFAULT NULL,
  `quantity` DECIMAL(18,4) NOT NULL DEFAULT 0,
  KEY `kasatableoutcomeitem_kasatableid` (`kasatableid`),
  KEY `kasatableoutcomeitem_productid` (`productid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: production
CREATE TABLE `component` (
  `componentid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `productid` INT NOT NULL DEFAULT 0,
  `rawid` INT NOT NULL DEFAULT 0,
  `quantity` DECIMAL(18,6) NOT NULL DEFAULT 0,
  KEY `component_productid` (`productid`),
  KEY `component_rawid` (`rawid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: production
CREATE TABLE `errand` (
  `errandid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `userid` INT DEFAULT NULL,
  `vehicleid` INT DEFAULT NULL,
  `transporterrandid` INT DEFAULT NULL,
  `parentid` INT DEFAULT NULL,
  `comment` VARCHAR(255) DEFAULT NULL,
  `description` TEXT,
  `erranddate` DATE DEFAULT NULL,
  `errandtype` VARCHAR(2) DEFAULT 'R',
  `number` VARCHAR(30) DEFAULT '',
  `status` CHAR(1) NOT NULL DEFAULT 'a',
  `reservationid` INT DEFAULT NULL,
  `starttime` DATETIME DEFAULT NULL,
  KEY `errand_parentid` (`parentid`),
  KEY `errand_userid` (`userid`),
  KEY `errand_reservationid` (`reservationid`),
  KEY `errand_vehicleid` (`vehicleid`),
  KEY `errand_transporterrandid` (`transporterrandid`),
  KEY `errand_erranddate` (`erranddate`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: production
CREATE TABLE `errandcost` (
  `errandcostid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `errandid` INT NOT NULL DEFAULT 0,
  KEY `errandcost_errandid` (`errandid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: production
CREATE TABLE `erranddocument` (
  `erranddocumentid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `errandid` INT NOT NULL DEFAULT 0,
  `documentid` INT NOT NULL DEFAULT 0,
  KEY `erranddocument_errandid_documentid` (`errandid`, `documentid`),
  KEY `erranddocument_documentid` (`documentid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: production
CREATE TABLE `erranditem` (
  `erranditemid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `errandid` INT NOT NULL DEFAULT 0,
  `productid` INT DEFAULT NULL,
  `erranditemtype` CHAR(1) NOT NULL DEFAULT 'o',
  `quantity` DECIMAL(18,6) NOT NULL DEFAULT 0,
  `productname` VARCHAR(255) DEFAULT NULL,
  `sort` INT NOT NULL DEFAULT 0,
  KEY `erranditem_errandid` (`errandid`),
  KEY `erranditem_productid` (`productid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: production
CREATE TABLE `errandworkingoperation` (
  `errandworkingoperationid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `errandid` INT NOT NULL DEFAULT 0,
  KEY `errandworkingoperation_errandid` (`errandid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: reception
CREATE TABLE `receptiondocument` (
  `receptiondocumentid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `userid` INT DEFAULT NULL,
  `receptionvisitorid` INT DEFAULT NULL,
  KEY `receptiondocument_userid` (`userid`),
  KEY `receptiondocument_receptionvisitorid` (`receptionvisitorid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: reception
CREATE TABLE `receptiondocumentitem` (
  `receptiondocumentitemid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `receptiondocumentid` INT NOT NULL DEFAULT 0,
  `receptionroomid` INT DEFAULT NULL,
  KEY `receptiondocumentitem_receptiondocumentid` (`receptiondocumentid`),
  KEY `receptiondocumentitem_receptionroomid` (`receptionroomid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: reception
CREATE TABLE `receptionroom` (
  `receptionroomid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: reception
CREATE TABLE `receptionroomattribute` (
  `receptionroomattributeid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `receptionroomid` INT NOT NULL DEFAULT 0,
  KEY `receptionroomattribute_receptionroomid` (`receptionroomid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: reception
CREATE TABLE `receptionroomprice` (
  `receptionroompriceid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `receptionroomid` INT NOT NULL DEFAULT 0,
  `taxid` INT DEFAULT NULL,
  KEY `receptionroomprice_receptionroomid` (`receptionroomid`),
  KEY `receptionroomprice_taxid` (`taxid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: reception
CREATE TABLE `receptionvisitor` (
  `receptionvisitorid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: salary
CREATE TABLE `salary` (
  `salaryid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `salarytaxid` INT DEFAULT NULL,
  KEY `salary_salarytaxid` (`salarytaxid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: salary
CREATE TABLE `salarycredit` (
  `salarycreditid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: salary
CREATE TABLE `salaryitem` (
  `salaryitemid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `salaryid` INT NOT NULL DEFAULT 0,
  `employeeid` INT DEFAULT NULL,
  `salarycreditid` INT DEFAULT NULL,
  KEY `salaryitem_salaryid` (`salaryid`),
  KEY `salaryitem_employeeid` (`employeeid`),
  KEY `salaryitem_salarycreditid` (`salarycreditid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: salary
CREATE TABLE `salaryitemcoefficient` (
  `salaryitemcoefficientid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `salaryitemid` INT NOT NULL DEFAULT 0,
  KEY `salaryitemcoefficient_salaryitemid` (`salaryitemid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: salary
CREATE TABLE `salaryitemdifference` (
  `salaryitemdifferenceid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `salaryitemid` INT NOT NULL DEFAULT 0,
  KEY `salaryitemdifference_salaryitemid` (`salaryitemid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: salary
CREATE TABLE `salarytax` (
  `salarytaxid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: salary
CREATE TABLE `salarycredititem` (
  `salarycredititemid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `salarycreditid` INT NOT NULL DEFAULT 0,
  `employeeid` INT DEFAULT NULL,
  `amount` DECIMAL(18,2) NOT NULL DEFAULT 0,
  KEY `salarycredititem_salarycreditid` (`salarycreditid`),
  KEY `salarycredititem_employeeid` (`employeeid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: salary
CREATE TABLE `salarycredititemframe` (
  `salarycredititemframeid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `salarycredititemid` INT NOT NULL DEFAULT 0,
  `salaryid` INT DEFAULT NULL,
  `amount` DECIMAL(18,2) NOT NULL DEFAULT 0,
  KEY `salarycredititemframe_salarycredititemid` (`salarycredititemid`),
  KEY `salarycredititemframe_salaryid` (`salaryid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: salary
CREATE TABLE `salaryreportm4` (
  `salaryreportm4id` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `salaryid` INT DEFAULT NULL,
  `employeeid` INT DEFAULT NULL,
  KEY `salaryreportm4_salaryid` (`salaryid`),
  KEY `salaryreportm4_employeeid` (`employeeid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: salary
CREATE TABLE `salaryreportppp` (
  `salaryreportpppid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `salaryid` INT DEFAULT NULL,
  `employeeid` INT DEFAULT NULL,
  KEY `salaryreportppp_salaryid` (`salaryid`),
  KEY `salaryreportppp_employeeid` (`employeeid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: salary
CREATE TABLE `salaryreportppppo` (
  `salaryreportppppoid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `salaryid` INT DEFAULT NULL,
  `employeeid` INT DEFAULT NULL,
  KEY `salaryreportppppo_salaryid` (`salaryid`),
  KEY `salaryreportppppo_employeeid` (`employeeid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: salary
CREATE TABLE `salaryreportregisteremployee` (
  `salaryreportregisteremployeeid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `salaryid` INT DEFAULT NULL,
  `employeeid` INT DEFAULT NULL,
  KEY `salaryreportregisteremployee_salaryid` (`salaryid`),
  KEY `salaryreportregisteremployee_employeeid` (`employeeid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: salary
CREATE TABLE `salaryreportregisterincome` (
  `salaryreportregisterincomeid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `salaryid` INT DEFAULT NULL,
  `employeeid` INT DEFAULT NULL,
  `amount` DECIMAL(18,2) NOT NULL DEFAULT 0,
  KEY `salaryreportregisterincome_salaryid` (`salaryid`),
  KEY `salaryreportregisterincome_employeeid` (`employeeid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: salary
CREATE TABLE `salaryreportunifiedcollection` (
  `salaryreportunifiedcollectionid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `salaryid` INT DEFAULT NULL,
  `employeeid` INT DEFAULT NULL,
  KEY `salaryreportunifiedcollection_salaryid` (`salaryid`),
  KEY `salaryreportunifiedcollection_employeeid` (`employeeid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: salary
CREATE TABLE `salarytaxitem` (
  `salarytaxitemid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `salarytaxid` INT NOT NULL DEFAULT 0,
  `name` VARCHAR(100) DEFAULT NULL,
  `rate` DECIMAL(9,4) NOT NULL DEFAULT 0,
  KEY `salarytaxitem_salarytaxid` (`salarytaxid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: service
CREATE TABLE `servicedocument` (
  `servicedocumentid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `partnerid` INT DEFAULT NULL,
  `userid` INT DEFAULT NULL,
  `servicemanid` INT DEFAULT NULL,
  `serviceobjectid` INT DEFAULT NULL,
  KEY `servicedocument_partnerid` (`partnerid`),
  KEY `servicedocument_userid` (`userid`),
  KEY `servicedocument_servicemanid` (`servicemanid`),
  KEY `servicedocument_serviceobjectid` (`serviceobjectid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: service
CREATE TABLE `servicedocumentitem` (
  `servicedocumentitemid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `servicedocumentid` INT NOT NULL DEFAULT 0,
  `productid` INT DEFAULT NULL,
  KEY `servicedocumentitem_servicedocumentid` (`servicedocumentid`),
  KEY `servicedocumentitem_productid` (`productid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: service
CREATE TABLE `serviceman` (
  `servicemanid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: service
CREATE TABLE `serviceobject` (
  `serviceobjectid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `productid` INT DEFAULT NULL,
  `partnerid` INT DEFAULT NULL,
  `serialnumber` VARCHAR(50) DEFAULT NULL,
  KEY `serviceobject_productid` (`productid`),
  KEY `serviceobject_serialnumber` (`serialnumber`),
  KEY `serviceobject_partnerid` (`partnerid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: service
CREATE TABLE `serviceobjectdocument` (
  `serviceobjectdocumentid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `serviceobjectid` INT NOT NULL DEFAULT 0,
  `documentid` INT NOT NULL DEFAULT 0,
  UNIQUE KEY `serviceobjectdocument_serviceobjectid_documentid` (`serviceobjectid`, `documentid`),
  KEY `serviceobjectdocument_documentid` (`documentid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: service
CREATE TABLE `serviceobjectdimension` (
  `serviceobjectdimensionid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `serviceobjectid` INT NOT NULL DEFAULT 0,
  `name` VARCHAR(50) DEFAULT NULL,
  `value` VARCHAR(50) DEFAULT NULL,
  KEY `serviceobjectdimension_serviceobjectid` (`serviceobjectid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: spa
CREATE TABLE `spadocument` (
  `spadocumentid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `partnerid` INT DEFAULT NULL,
  `userid` INT DEFAULT NULL,
  KEY `spadocument_partnerid` (`partnerid`),
  KEY `spadocument_userid` (`userid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: spa
CREATE TABLE `spadocumentitem` (
  `spadocumentitemid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `spadocumentid` INT NOT NULL DEFAULT 0,
  `employeeid` INT DEFAULT NULL,
  KEY `spadocumentitem_spadocumentid` (`spadocumentid`),
  KEY `spadocumentitem_employeeid` (`employeeid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: spa
CREATE TABLE `spaemployeeproduct` (
  `spaemployeeproductid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `productid` INT NOT NULL DEFAULT 0,
  `employeeid` INT NOT NULL DEFAULT 0,
  KEY `spaemployeeproduct_productid` (`productid`),
  KEY `spaemployeeproduct_employeeid` (`employeeid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: spa
CREATE TABLE `spaemplyeecategorypr` (
  `spaemplyeecategoryprid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `categoryprid` INT NOT NULL DEFAULT 0,
  `employeeid` INT NOT NULL DEFAULT 0,
  KEY `spaemplyeecategorypr_categoryprid` (`categoryprid`),
  KEY `spaemplyeecategorypr_employeeid` (`employeeid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: timer
CREATE TABLE `employeeevent` (
  `employeeeventid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `employeeid` INT NOT NULL DEFAULT 0,
  `employeeeventtypeid` INT DEFAULT NULL,
  KEY `employeeevent_employeeid` (`employeeid`),
  KEY `employeeevent_employeeeventtypeid` (`employeeeventtypeid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: timer
CREATE TABLE `employeeeventtype` (
  `employeeeventtypeid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: timer
CREATE TABLE `employeecard` (
  `employeecardid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `employeeid` INT NOT NULL DEFAULT 0,
  `cardnumber` VARCHAR(50) DEFAULT NULL,
  KEY `employeecard_employeeid` (`employeeid`),
  KEY `employeecard_cardnumber` (`cardnumber`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: timer
CREATE TABLE `employeeeventraw` (
  `employeeeventrawid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `employeecardid` INT DEFAULT NULL,
  `timeraccesspointid` INT DEFAULT NULL,
  `eventtime` DATETIME DEFAULT NULL,
  `cardnumber` VARCHAR(50) DEFAULT NULL,
  KEY `employeeeventraw_employeecardid` (`employeecardid`),
  KEY `employeeeventraw_timeraccesspointid` (`timeraccesspointid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: timer
CREATE TABLE `timeraccesspoint` (
  `timeraccesspointid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `name` VARCHAR(100) DEFAULT NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: timer
CREATE TABLE `timeraccessticket` (
  `timeraccessticketid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `timerguestid` INT DEFAULT NULL,
  `timeraccesspointid` INT DEFAULT NULL,
  `validfrom` DATETIME DEFAULT NULL,
  `validto` DATETIME DEFAULT NULL,
  KEY `timeraccessticket_timerguestid` (`timerguestid`),
  KEY `timeraccessticket_timeraccesspointid` (`timeraccesspointid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: timer
CREATE TABLE `timerattendance` (
  `timerattendanceid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `employeeid` INT NOT NULL DEFAULT 0,
  `attendancedate` DATE DEFAULT NULL,
  `minutes` INT NOT NULL DEFAULT 0,
  KEY `timerattendance_employeeid` (`employeeid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: timer
CREATE TABLE `timerguest` (
  `timerguestid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `name` VARCHAR(100) DEFAULT NULL,
  `cardnumber` VARCHAR(50) DEFAULT NULL,
  KEY `timerguest_cardnumber` (`cardnumber`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: timer
CREATE TABLE `timerworkcalendar` (
  `timerworkcalendarid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `workdate` DATE DEFAULT NULL,
  `workingday` CHAR(1) NOT NULL DEFAULT 'y',
  KEY `timerworkcalendar_workdate` (`workdate`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: transport
CREATE TABLE `transporterrand` (
  `transporterrandid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `employeeid` INT DEFAULT NULL,
  `vehicleid` INT DEFAULT NULL,
  `additionalvehicleid` INT DEFAULT NULL,
  `userid` INT DEFAULT NULL,
  KEY `transporterrand_employeeid` (`employeeid`),
  KEY `transporterrand_vehicleid` (`vehicleid`),
  KEY `transporterrand_additionalvehicleid` (`additionalvehicleid`),
  KEY `transporterrand_userid` (`userid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: transport
CREATE TABLE `transporterranditem` (
  `transporterranditemid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `transporterrandid` INT NOT NULL DEFAULT 0,
  KEY `transporterranditem_transporterrandid` (`transporterrandid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: transport
CREATE TABLE `transporterrandproduct` (
  `transporterrandproductid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `transporterrandid` INT NOT NULL DEFAULT 0,
  `productid` INT DEFAULT NULL,
  KEY `transporterrandproduct_transporterrandid` (`transporterrandid`),
  KEY `transporterrandproduct_productid` (`productid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: transport
CREATE TABLE `vehicle` (
  `vehicleid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `registrationarea` VARCHAR(20) DEFAULT NULL,
  `registrationnumber` VARCHAR(20) DEFAULT NULL,
  `employeeid` INT DEFAULT NULL,
  `employeename` VARCHAR(100) DEFAULT NULL,
  `tonnage` INT NOT NULL DEFAULT 0,
  KEY `vehicle_registration` (`registrationarea`, `registrationnumber`),
  KEY `vehicle_employeeid` (`employeeid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: transport
CREATE TABLE `vehiclelogin` (
  `vehicleloginid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `vehicleid` INT NOT NULL DEFAULT 0,
  `employeeid` INT DEFAULT NULL,
  `logintime` DATETIME DEFAULT NULL,
  KEY `vehiclelogin_vehicleid` (`vehicleid`),
  KEY `vehiclelogin_employeeid` (`employeeid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: salesheet
CREATE TABLE `salesheet` (
  `salesheetid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `partnerid` INT DEFAULT NULL,
  `userid` INT DEFAULT NULL,
  `salesheetdate` DATE DEFAULT NULL,
  KEY `salesheet_partnerid` (`partnerid`),
  KEY `salesheet_userid` (`userid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: salesheet
CREATE TABLE `salesheetitem` (
  `salesheetitemid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `salesheetid` INT NOT NULL DEFAULT 0,
  `productid` INT DEFAULT NULL,
  `quantity` DECIMAL(18,4) NOT NULL DEFAULT 0,
  KEY `salesheetitem_salesheetid` (`salesheetid`),
  KEY `salesheetitem_productid` (`productid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: salesheet
CREATE TABLE `salesheetitemconstraint` (
  `salesheetitemconstraintid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `salesheetitemid` INT NOT NULL DEFAULT 0,
  `name` VARCHAR(100) DEFAULT NULL,
  KEY `salesheetitemconstraint_salesheetitemid` (`salesheetitemid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: salesheet
CREATE TABLE `salesheetitemmaterial` (
  `salesheetitemmaterialid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `salesheetitemid` INT NOT NULL DEFAULT 0,
  `productid` INT DEFAULT NULL,
  `quantity` DECIMAL(18,4) NOT NULL DEFAULT 0,
  KEY `salesheetitemmaterial_salesheetitemid` (`salesheetitemid`),
  KEY `salesheetitemmaterial_productid` (`productid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: salesheet
CREATE TABLE `salesheetsubitem` (
  `salesheetsubitemid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `salesheetitemid` INT NOT NULL DEFAULT 0,
  `productid` INT DEFAULT NULL,
  `quantity` DECIMAL(18,4) NOT NULL DEFAULT 0,
  KEY `salesheetsubitem_salesheetitemid` (`salesheetitemid`),
  KEY `salesheetsubitem_productid` (`productid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
