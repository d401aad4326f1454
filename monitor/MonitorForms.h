#pragma once
// The program's windows: FormMain, FormRead, FormSetting, FormStatistic, FormFilter, FormGraphSet,
// Form1, in this order, connected to each other; they live until DestroyMonitorForms.

void CreateMonitorForms();
void DestroyMonitorForms();
