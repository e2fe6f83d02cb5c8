-- The tables of database.db. The program creates no table; the build makes an
-- empty database from this file, its texts converted to GBK.
-- Flags and odometers are INTEGER so that '0' and 0 compare equal; money kept
-- as quoted text is TEXT so the two decimals stay as written.
CREATE TABLE UserInfo (
  ID INTEGER PRIMARY KEY,
  UserName TEXT,
  PassWord TEXT,
  IsRemember INTEGER DEFAULT 0,
  IsUsual INTEGER DEFAULT 0,
  IsDel INTEGER DEFAULT 0
);

CREATE TABLE VehicleInfo (
  ID INTEGER PRIMARY KEY,
  Maker TEXT, Model TEXT, VIN TEXT, Style TEXT, ReleaseYear TEXT, TagNumber TEXT,
  StartOdometer INTEGER, CurrentOdometer INTEGER, BasicComments TEXT,
  PaintCode TEXT, PaintColor TEXT, InteriorCode TEXT, InteriorColor TEXT,
  IgnitionKeyCode TEXT, DoorKey TEXT, CarImage TEXT, BodyComments TEXT,
  EngineCode TEXT, EngineSN TEXT, Displacement TEXT, BlockConfig TEXT, Cylinder TEXT,
  BHP TEXT, Torque TEXT, FuelSystem TEXT, Aspiration TEXT, MaxSpeed TEXT,
  Reserved TEXT,
  EngineComments TEXT,
  TransType TEXT, TransCode TEXT, DriveRatio TEXT, WheelFrontSize TEXT, WheelRearSize TEXT,
  WheelLockCode TEXT, TireFrontSize TEXT, TireRearSize TEXT, FrontPressure TEXT,
  RearPressure TEXT, DrivetrainComments TEXT,
  PurchaseDate TEXT, PurchaseOdometer INTEGER, PurchasePrice TEXT,
  PurchaseAdditionalFee TEXT, PurchaseTax TEXT, PurchaseWarranty TEXT, PurchasedFrom TEXT,
  PurchasePhone TEXT, PurchaseAddress TEXT, SalesPerson TEXT, SalesPhone TEXT,
  PurchaseComments TEXT,
  AmountBorrowed TEXT, LoanDate TEXT, InterestRate TEXT, TermInYears INTEGER,
  MonthlyPayment TEXT, LenderName TEXT, LenderAddress TEXT, LenderPhone TEXT,
  LoanComments TEXT,
  PolicyNo TEXT, Premium TEXT, InsuranceStartDate TEXT, InsuranceExpiredDate TEXT,
  InsuranceCompany TEXT, InsuranceAddress TEXT, InsurancePhone TEXT, InsuranceAgent TEXT,
  InsuranceAgentPhone TEXT, InsuranceComments TEXT,
  UserID INTEGER,
  IsDel INTEGER DEFAULT 0
);

CREATE TABLE FuelLog (
  ID INTEGER PRIMARY KEY,
  CarID INTEGER, Date TEXT, Odometer INTEGER, FuelInfo TEXT,
  Price REAL, Amount REAL, Cost REAL, Comments TEXT,
  IsFull INTEGER DEFAULT 1
);

CREATE TABLE MaintenanceLog (
  ID INTEGER PRIMARY KEY,
  CarID INTEGER, IsRepairType INTEGER, Description TEXT, Date TEXT, OrderNo TEXT,
  Odometer INTEGER, ServiceID TEXT, Comments TEXT,
  Labor TEXT, Parts TEXT, Misc TEXT, Discount TEXT, Tax TEXT, Total TEXT
);

CREATE TABLE ChangedPartsLog (
  ID INTEGER PRIMARY KEY,
  MaintenanceID INTEGER, PartID INTEGER, Qty INTEGER, Cost TEXT
);

CREATE TABLE PartsBook (
  ID INTEGER PRIMARY KEY,
  CarID INTEGER, PartDesc TEXT, PartNo TEXT, Price REAL, Comments TEXT
);

CREATE TABLE PaymentsLog (
  ID INTEGER PRIMARY KEY,
  CarID INTEGER, IsFeesType INTEGER, Description TEXT, Date TEXT, Cost REAL, Comments TEXT
);

CREATE TABLE ServiceList (
  ID INTEGER PRIMARY KEY,
  CompanyName TEXT, ContactName TEXT, Address TEXT, Phone TEXT, Comments TEXT
);

CREATE TABLE ReminderList (
  ID INTEGER PRIMARY KEY,
  CarID INTEGER, Description TEXT, Type INTEGER, Odometer INTEGER, Date TEXT,
  IsFinished INTEGER DEFAULT 0, Comments TEXT
);

CREATE TABLE Category (
  ID INTEGER PRIMARY KEY,
  CatID TEXT, Description TEXT
);

-- Pick lists a new user starts with.
INSERT INTO Category (CatID, Description) VALUES
  ('maintenance', '更换机油'), ('maintenance', '更换机油滤清器'),
  ('maintenance', '更换空气滤清器'), ('maintenance', '更换汽油滤清器'),
  ('maintenance', '更换空调滤清器'), ('maintenance', '更换火花塞'),
  ('maintenance', '更换刹车油'), ('maintenance', '更换防冻液'),
  ('maintenance', '轮胎换位'), ('maintenance', '四轮定位'),
  ('maintenance', '首次保养'), ('maintenance', '定期保养'),
  ('repair', '更换刹车片'), ('repair', '更换蓄电池'), ('repair', '更换轮胎'),
  ('repair', '更换雨刮片'), ('repair', '更换正时皮带'), ('repair', '空调维修'),
  ('repair', '钣金喷漆'), ('repair', '发动机维修'), ('repair', '变速箱维修'),
  ('Fee', '保险费'), ('Fee', '车船使用税'), ('Fee', '年检费'), ('Fee', '养路费'),
  ('Fee', '过路过桥费'), ('Fee', '停车费'),
  ('payment', '洗车'), ('payment', '汽车美容'), ('payment', '违章罚款'),
  ('payment', '汽车装饰'), ('payment', '代驾'),
  ('Part', '机油'), ('Part', '机油滤清器'), ('Part', '空气滤清器'),
  ('Part', '汽油滤清器'), ('Part', '空调滤清器'), ('Part', '火花塞'),
  ('Part', '刹车片'), ('Part', '刹车盘'), ('Part', '轮胎'), ('Part', '蓄电池'),
  ('Part', '雨刮片'), ('Part', '正时皮带'), ('Part', '灯泡');
