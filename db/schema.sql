-- Torvane database schema (MariaDB 10.11, InnoDB, utf8mb4).

-- owner: common (settings store)
CREATE TABLE ini (
  iniid INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  section VARCHAR(64) NOT NULL DEFAULT '',
  ident VARCHAR(64) NOT NULL DEFAULT '',
  value TEXT,
  UNIQUE KEY ini_section_ident (section, ident)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: security
CREATE TABLE user (
  userid INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  username VARCHAR(80) NOT NULL DEFAULT '',
  host VARCHAR(60) NOT NULL DEFAULT '%',
  firstname VARCHAR(50) NOT NULL DEFAULT '',
  lastname VARCHAR(50) NOT NULL DEFAULT '',
  address VARCHAR(100) DEFAULT NULL,
  phone VARCHAR(50) DEFAULT NULL,
  email VARCHAR(100) DEFAULT NULL,
  active CHAR(1) NOT NULL DEFAULT 'y',
  UNIQUE KEY user_username (username)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- owner: document
CREATE TABLE currency (
  currencyid INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  name VARCHAR(50) NOT NULL DEFAULT '',
  code VARCHAR(10) NOT NULL DEFAULT '',
  status VARCHAR(10) NOT NULL DEFAULT 'standard'
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
