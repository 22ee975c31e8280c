[DECLARE]
EditTitle=Продам велосипед Stels Navigator 500
MemoBody=Горный велосипед в отличном состоянии.Пробег небольшой.
MemoBods=Горный велосипед Stels Navigator 500, рама 18 дюймов.Обслужен, новая цепь.Торг уместен.
EditCategor=Спорт и отдых
EditType=Продам
EditFoto=
EditName=Иван Петров
EditEmail=ivan@example.org
EditWWW=http://example.org/
EditCodPh=495
EditPhone=123-45-67
EditFax=
EditMobile=+7 900 000-00-00
EditICQ=
EditCountry=Россия
EditState=Московская
EditInx=101000
EditGorod=Москва
EditStrit=Тверская
EditAdres=д. 1, кв. 1
EditZena=9000
EditFirm=
EditKeyW=велосипед, горный, Stels
EditDay=30
EditLogin=ivan
EditPwd=
EditLoad=
EditPAD=
EditSCR=
EditLOG=
EditPRG=
EditSystem=
EditInterf=
EditSize=
EditRzrv1=
EditRzrv2=
EditRzrv3=
EditRzrv4=
MemoNote=Пример объявления для демонстрации.
